// The editor's screen: the frame, title and menu bar, the enlarged icon with its pixel cursor,
// the icon as the desktop shows it, the status and message lines, and the questions asked with
// one key.
#include <algorithm>
#include <cctype>
#include <string>

#include "iconedit/icon_edit.h"

namespace iconedit {

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 1;

std::string padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

void IconEdit::draw_editor_screen() {
  draw_frame();
  base::Screen& s = rt_.screen();
  s.print_at(kTitleRow, kFirstColumn, "Icon Editor", base::Eol::no);
  s.print_at(kTitleRow, 52, "Actual size", base::Eol::no);
  s.print_at(kMenuRow, kFirstColumn, "Edit  Save  Load  New  eXit", base::Eol::no);
  draw_actual_size_background();
  draw_icon();
  draw_status_line();
}

// The record editor's frame, as wide as the screen: a white border round the black inside,
// with a black band to the right of it and below.
void IconEdit::draw_frame() {
  base::Graphics& g = rt_.graphics();
  g.filled_box(7, 4, 639, 188, kBlack);
  g.filled_box(0, 0, 629, 183, kWhite);
  g.filled_box(10, 4, 619, 179, kBlack);
  // The edge of the icon, which black pixels alone would not show.
  g.box(kGridLeft - 1, kGridTop - 1, kGridRight + 1, kGridBottom + 1, kWhite);
}

// A patch of the desktop's checkerboard with an icon frame on it, as a grid cell is drawn.
void IconEdit::draw_actual_size_background() {
  base::Graphics& g = rt_.graphics();
  for (int y = 4; y <= kGridTop - 4; ++y)
    for (int x = kActualX - 8; x <= kActualX + 59; ++x) g.set_pixel(x, y, (x + y) % 2);
  const int x0 = kActualX, y0 = kActualY;
  g.box(x0 - 2, y0 - 2, x0 + 53, y0 + 22, kWhite);
  g.filled_box(x0 - 1, y0 - 1, x0 + 52, y0 + 21, kBlack);
  g.box(x0 - 1, y0 - 2, x0 + 52, y0 + 22, kWhite);
}

void IconEdit::draw_icon() {
  for (int c = 1; c <= base::Icon::kColumns; ++c)
    for (int r = 1; r <= base::Icon::kRows; ++r) draw_pixel({c, r});
}

// One pixel, enlarged and at its real size. The pixel cursor is its cell's outline in the other
// colour, so it shows on white and on black alike.
void IconEdit::draw_pixel(Pixel p) {
  base::Graphics& g = rt_.graphics();
  const bool white = icon_.white(p.column, p.row);
  const int x = kGridLeft + (p.column - 1) * kCellWidth;
  const int y = kGridTop + (p.row - 1) * kCellHeight;
  g.filled_box(x, y, x + kCellWidth - 1, y + kCellHeight - 1, white);
  if (editing_ && p == cursor_) g.box(x, y, x + kCellWidth - 1, y + kCellHeight - 1, !white);
  g.set_pixel(kActualX + p.column, kActualY + p.row, white);
}

void IconEdit::draw_status_line() {
  std::string line = editing_ ? "Edit mode" : "Menu mode";
  line += colour_white_ ? "  Colour: White" : "  Colour: Black";
  line += continuous_ ? "  Continuous: On " : "  Continuous: Off";
  line += "  Column " + padded(std::to_string(cursor_.column), 2);
  line += "  Row " + padded(std::to_string(cursor_.row), 2);
  line += "  " + padded(file_name_, 12);
  rt_.screen().print_at(kStatusRow, kFirstColumn, line, base::Eol::no);
}

void IconEdit::message(std::string_view text) {
  const size_t room = size_t(kLastColumn - kFirstColumn + 1);
  rt_.screen().print_at(kMessageRow, kFirstColumn, padded(std::string(text.substr(0, room)), room),
                        base::Eol::no);
  rt_.screen().locate(kMessageRow, kFirstColumn + int(std::min(text.size(), room)));
}

void IconEdit::clear_message() { message(""); }

char IconEdit::wait_for_one_of(std::string_view accepted) {
  for (;;) {
    const std::string k = rt_.keyboard().wait_key();
    // Two-byte keys are no answers: Del's scan code is "S", the cursor keys' are "H", "K", "M", "P".
    if (base::key::is_extended(k)) continue;
    const char c = char(std::toupper(static_cast<unsigned char>(k[0])));
    if (accepted.find(c) != std::string_view::npos) return c;
  }
}

bool IconEdit::confirm_yes_no(std::string_view prefix) {
  message(std::string(prefix) + "Are you sure (y/n)?");
  const char answer = wait_for_one_of("YN");
  clear_message();
  forget_presses();
  return answer == 'Y';
}

void IconEdit::discard_keys() {
  for (int i = 0; i < 25; ++i) rt_.keyboard().poll_key();
}

}  // namespace iconedit
