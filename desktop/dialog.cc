#include "desktop/desktop.h"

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
void Desktop::dialog_frame() {
  base::Graphics& g = rt_.graphics();
  g.filled_box(165, 58, 495, 133, 0);
  g.filled_box(155, 55, 485, 129, 1);
  g.filled_box(165, 58, 475, 125, 0);
  rt_.screen().print_at(15, 34, "   Ok    Cancel", base::Eol::yes);
  g.box(266, 110, 323, 120, 1);
  g.box(330, 110, 387, 120, 1);
}

void Desktop::draw_choice() {
  s_->pointer.hide_if_present();
  auto outline = [&](int choice, int colour) {
    int o = choice == kCancel ? kCancelOffset : 0;
    rt_.graphics().box(kHighlightLeft + o, kHighlightTop, kHighlightRight + o, kHighlightBottom, colour);
  };
  outline(s_->dialog.shown_choice, 0);
  outline(s_->dialog.choice, 1);
  rt_.screen().print_at(kHintRow, kHintColumn, std::string(kHintWidth, ' '), base::Eol::no);
  rt_.screen().print_at(kHintRow, kHintColumn,
                        s_->dialog.choice == kOk ? "Ok - Confirm the action" : "Cancel and return to desktop",
                        base::Eol::yes);
  s_->pointer.show_if_present();
}

// The button under the pointer. The outlines reach down to y 120, but a press on their bottom
// row counts as outside.
void Desktop::dialog_mouse_pick() {
  auto [x, y] = s_->pointer.position();
  if (y >= 110 && y < 120 && x > 266 && x < 323) {
    s_->dialog.mouse_pick = kOk;
  } else if (y >= 110 && y < 120 && x > 330 && x < 387) {
    s_->dialog.mouse_pick = kCancel;
  } else {
    s_->dialog.mouse_pick = kNoPick;
    beep(rt_);
  }
}

// Runs until a button is confirmed: Enter takes the highlighted one, Left and Right move the
// highlight, a press on the highlighted button confirms it and a press on the other one moves
// the highlight there. Ok is preselected.
int Desktop::confirm_dialog() {
  s_->pointer.show_if_present();
  if (s_->pointer.present())
    for (int i = 0; i < kPressReadsDropped; ++i) s_->pointer.presses();  // presses from before the dialog
  s_->dialog = DialogState{};
  draw_choice();
  for (;;) {
    if (s_->dialog.choice != s_->dialog.shown_choice) {
      draw_choice();
      s_->dialog.shown_choice = s_->dialog.choice;
    }
    Token token = read_key_token();
    if (s_->pointer.present() && s_->pointer.presses() != 0) dialog_mouse_pick();
    if (token == Token::right && s_->dialog.choice == kOk) s_->dialog.choice = kCancel;
    if (token == Token::left && s_->dialog.choice == kCancel) s_->dialog.choice = kOk;
    if (s_->pointer.present() && s_->dialog.mouse_pick == s_->dialog.shown_choice) token = Token::enter;
    if (s_->pointer.present() && s_->dialog.mouse_pick != s_->dialog.shown_choice &&
        s_->dialog.mouse_pick != kNoPick) {
      token = Token::none;
      s_->dialog.choice = s_->dialog.mouse_pick;
      s_->dialog.mouse_pick = kNoPick;
    }
    if (token == Token::enter) return s_->dialog.choice;
  }
}

}  // namespace desktop
