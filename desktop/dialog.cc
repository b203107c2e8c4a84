#include "desktop/dialog.h"

#include <string>

#include "desktop/capitals.h"
#include "desktop/token.h"

namespace desktop {

namespace {

// Pixel geometry of the panel and its two buttons (corners included).
constexpr int kHighlightLeft = 264, kHighlightTop = 108, kHighlightRight = 325, kHighlightBottom = 122;
constexpr int kCancelOffset = 64;  // from the Ok highlight to the Cancel one
constexpr int kHintRow = 23, kHintColumn = 20, kHintWidth = 33;
constexpr int kPressReadsDropped = 10;

}  // namespace

// The panel with its two buttons, over whatever is on the screen; it is never restored, the
// callers rebuild or leave the screen afterwards.
void Dialog::frame() {
  base::Graphics& g = rt_.graphics();
  g.filled_box(165, 58, 495, 133, 0);
  g.filled_box(155, 55, 485, 129, 1);
  g.filled_box(165, 58, 475, 125, 0);
  rt_.screen().print_at(15, 34, "   Ok    Cancel", base::Eol::yes);
  g.box(266, 110, 323, 120, 1);
  g.box(330, 110, 387, 120, 1);
}

void Dialog::draw_choice() {
  pointer_.hide_if_present();
  auto outline = [&](int choice, int colour) {
    int o = choice == kCancel ? kCancelOffset : 0;
    rt_.graphics().box(kHighlightLeft + o, kHighlightTop, kHighlightRight + o, kHighlightBottom, colour);
  };
  outline(buttons_.shown_choice, 0);
  outline(buttons_.choice, 1);
  rt_.screen().print_at(kHintRow, kHintColumn, std::string(kHintWidth, ' '), base::Eol::no);
  rt_.screen().print_at(kHintRow, kHintColumn,
                        buttons_.choice == kOk ? "Ok - Confirm the action" : "Cancel and return to desktop",
                        base::Eol::yes);
  pointer_.show_if_present();
}

// The button under the pointer. The outlines reach down to y 120, but a press on their bottom
// row counts as outside.
void Dialog::mouse_pick() {
  auto [x, y] = pointer_.position();
  if (y >= 110 && y < 120 && x > 266 && x < 323) {
    buttons_.mouse_pick = kOk;
  } else if (y >= 110 && y < 120 && x > 330 && x < 387) {
    buttons_.mouse_pick = kCancel;
  } else {
    buttons_.mouse_pick = kNoPick;
    beep(rt_);
  }
}

// Runs until a button is confirmed: Enter takes the highlighted one, Left and Right move the
// highlight, a press on the highlighted button confirms it and a press on the other one moves
// the highlight there. Ok is preselected.
int Dialog::confirm() {
  pointer_.show_if_present();
  if (pointer_.present())
    for (int i = 0; i < kPressReadsDropped; ++i) pointer_.presses();  // presses from before the dialog
  buttons_ = Buttons{};
  draw_choice();
  for (;;) {
    if (buttons_.choice != buttons_.shown_choice) {
      draw_choice();
      buttons_.shown_choice = buttons_.choice;
    }
    Token token = read_key_token(rt_.keyboard());
    if (pointer_.present() && pointer_.presses() != 0) mouse_pick();
    if (token == Token::right && buttons_.choice == kOk) buttons_.choice = kCancel;
    if (token == Token::left && buttons_.choice == kCancel) buttons_.choice = kOk;
    if (pointer_.present() && buttons_.mouse_pick == buttons_.shown_choice) token = Token::enter;
    if (pointer_.present() && buttons_.mouse_pick != buttons_.shown_choice &&
        buttons_.mouse_pick != kNoPick) {
      token = Token::none;
      buttons_.choice = buttons_.mouse_pick;
      buttons_.mouse_pick = kNoPick;
    }
    if (token == Token::enter) return buttons_.choice;
  }
}

// Asks for the item's disk over the menu, with a warning sign left of the disk lines: Ok goes
// on with the launch, Cancel rebuilds the menu.
int Dialog::disk_request(const base::PlfRecord& record) {
  pointer_.hide_if_present();
  frame();
  base::Screen& screen = rt_.screen();
  screen.print_at(9, 25, "Please insert disk into drive " + capitals(record.drive), base::Eol::yes);
  screen.print_at(11, 34, "Disk required:", base::Eol::yes);
  screen.print_at(13, 34, capitals(record.disk_to_request), base::Eol::yes);

  // A ring made solid by filling between two ellipses, an exclamation mark inside it.
  base::Graphics& g = rt_.graphics();
  g.ellipse(215, 100, 35, 1);
  g.ellipse(215, 100, 42, 1);
  g.fill(255, 100, 1, 1);
  g.filled_box(210, 89, 220, 104, 1);
  g.filled_box(210, 107, 220, 111, 1);
  return confirm();
}

// The desktop's title and version through the confirmation dialog; either button closes it.
void Dialog::about_box() {
  pointer_.hide_if_present();
  frame();
  rt_.screen().print_at(9, 25, "    The Tolva Desktop v2.10", base::Eol::yes);
  rt_.screen().print_at(11, 25, kReleaseLine, base::Eol::yes);
  confirm();
  pointer_.hide_if_present();
}

}  // namespace desktop
