#include "desktop/help.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "desktop/panel.h"

namespace desktop {

namespace {

// The menu's lines at column 18; the trailing blanks are part of them.
constexpr std::string_view kHelpChoices[] = {
    "   1: Selecting and Running an application",
    "   2: Using the Icon Editor             ",
    "   3: Using the PLF Editor              ",
    "   4: Using the Screen Updater        ",
    "   5: Setup, Print, Shell and Show",
    "   6: Using the mouse                         ",
    "   7: No more help required                   ",
};

// Code page 437 box characters.
constexpr char kTopLeft = char(201), kTopRight = char(187), kBottomLeft = char(200), kBottomRight = char(188);
constexpr char kHorizontal = char(205), kVertical = char(186), kLeftTee = char(204), kRightTee = char(185);

constexpr int kYellow = 14, kBrightWhite = 15, kBlue = 1;
constexpr int kPageClockRow = 21, kPageClockColumn = 36;
constexpr std::string_view kCreditLine = "Tolva Desktop v2.10 - help for the virtual PC";

std::string frame_line(char left, char fill, char right) { return left + std::string(78, fill) + right; }

}  // namespace

Step Help::menu() {
  pointer_.hide_if_present();
  draw_panel(rt_.graphics(), 125, 540, 100, 352);
  rt_.screen().print_at(8, 18, "   Please select aspect of help required", base::Eol::yes);
  int row = 10;
  for (std::string_view line : kHelpChoices) rt_.screen().print_at(row++, 18, line, base::Eol::yes);
  pointer_.show_if_present();

  for (;;) {
    std::string key = rt_.keyboard().poll_key();
    clock_.update();
    if (pointer_.present()) menu_click(key);
    if (key == "7") {
      pointer_.hide_if_present();
      return Step::restart_desktop;
    }
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '6') {
      frame();
      page(help_pages()[size_t(key[0] - '1')]);
      page_wait();
      rt_.screen().set_graphics_mode();
      return Step::restart_desktop;
    }
    if (!key.empty()) beep(rt_);
  }
}

// A left press picks the menu line under the pointer, or nothing; the key typed in the same
// pass is dropped either way.
void Help::menu_click(std::string& key) {
  if (pointer_.presses() == 0) return;
  auto [x, y] = pointer_.position();
  key.clear();
  if (x < 136 || x > 480) return;
  // The bands are the menu rows 10 to 16 without their top pixel row.
  for (int choice = 1; choice <= 7; ++choice) {
    int top = 64 + 8 * choice;
    if (y > top && y < top + 8) key = std::string(1, char('0' + choice));
  }
}

// The frame of every page on the text screen, yellow on blue, with the titles and the clock in
// bright white; the text position is left after "Help Subject: ".
void Help::frame() {
  base::Screen& screen = rt_.screen();
  screen.set_text_mode();
  if (pointer_.present()) pointer_.presses();
  screen.clear_screen();
  screen.set_text_colours(kYellow, kBlue);
  screen.locate(1, 1);
  std::string frame = frame_line(kTopLeft, kHorizontal, kTopRight);
  for (int r = 2; r <= 23; ++r) {
    bool rule = r == 4 || r == 20 || r == 22;
    frame += rule ? frame_line(kLeftTee, kHorizontal, kRightTee) : frame_line(kVertical, ' ', kVertical);
  }
  frame += frame_line(kBottomLeft, kHorizontal, kBottomRight);
  screen.print(frame, base::Eol::no);

  screen.set_text_colours(kBrightWhite, kBlue);
  screen.print_at(2, 37, "Tolva", base::Eol::no);
  screen.print_at(3, 23, "Application Management Environment", base::Eol::no);
  screen.print_at(23, 8, kCreditLine, base::Eol::no);
  if (clock_.on()) {
    clock_.face().mark_shown();
    print_page_clock();
  }
  screen.print_at(6, 3, "Help Subject: ", base::Eol::no);
}

void Help::page(const HelpPage& shown) {
  base::Screen& screen = rt_.screen();
  screen.print(shown.subject, base::Eol::yes);
  for (const HelpLine& line : shown.lines) screen.print_at(line.row, 3, line.text, base::Eol::yes);
  screen.print_at(shown.return_line.row, 3, shown.return_line.text, base::Eol::yes);
}

// Only Space or a left press ends the page; the clock is kept current meanwhile.
void Help::page_wait() {
  for (;;) {
    std::string key = rt_.keyboard().poll_key();
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 sees an overlapping copy in its own inlined string assignment (a false positive).
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    if (pointer_.present() && pointer_.presses() != 0) key = " ";
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (clock_.on()) {
      if (clock_.face().read(rt_.dos())) {
        clock_.face().mark_shown();
        print_page_clock();
      }
    }
    if (key == " ") return;
  }
}

// The text screen has no clock box to clear: a shorter text (" 1:00 pm" after " 12:59 pm")
// is padded so that no character of the longer one stays behind.
void Help::print_page_clock() {
  std::string text = clock_.face().shown();
  text.resize(std::max<size_t>(text.size(), 9), ' ');
  rt_.screen().print_at(kPageClockRow, kPageClockColumn, text, base::Eol::yes);
}

}  // namespace desktop
