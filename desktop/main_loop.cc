#include "desktop/desktop.h"

namespace desktop {

// One pass polls the keyboard and the mouse once and never waits for input. The loop leaves
// only by naming the next step: a rebuild of the menu, or the end of the program.
Step Desktop::main_loop() {
  bool redraw = true;
  for (;;) {
    if (redraw) {
      s_.clock.forget_shown();
      draw_cursor_box();
      redraw = false;
    }
    s_.click_result = kNothing;
    s_.command_token = read_key_token();
    if (s_.mouse_present && mouse_presses() != 0) s_.command_token = Token::mouse_press;

    if (s_.command_token == Token::mouse_press) {
      if (std::optional<Step> left = handle_mouse_press()) return *left;
      note_activity();
      if (s_.click_result == kNothing) {
        redraw = true;
        continue;
      }
    }
    if (s_.click_result == kSameCell) s_.command_token = Token::enter;
    s_.click_result = kNothing;

    const Token token = s_.command_token;
    if (token == Token::up && s_.cursor_y > 1) {
      erase_cursor_box();
      --s_.cursor_y;
      note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::down && s_.cursor_y < State::kGridRows && down_allowed()) {
      erase_cursor_box();
      ++s_.cursor_y;
      note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::left && s_.cursor_x > 1) {
      erase_cursor_box();
      move_left();
      note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::right && s_.cursor_x < State::kGridColumns) {
      erase_cursor_box();
      move_right();
      note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::enter) {
      if (cursor_item() == 0) {
        beep();
      } else if (std::optional<Step> next = launch_item()) {
        return *next;
      }
    }
    if (token == Token::help) return help_menu();
    if (token == Token::setup) return setup_dialog();
    if (token == Token::print) return print_command();
    if (token == Token::show) return show_command();
    if (token == Token::shell) return shell_command();
    if (token == Token::exit) return exit_to_dos();

    update_clock();
    if (saver_due()) return start_saver();
  }
}

void Desktop::note_activity() { s_.activity_time = rt_.now(); }

// 900 Hz then 1200 Hz, one timer tick each.
void Desktop::beep() {
  rt_.tone(900, base::Runtime::kTick_us);
  rt_.tone(1200, base::Runtime::kTick_us);
}

}  // namespace desktop
