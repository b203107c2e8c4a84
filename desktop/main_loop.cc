#include "desktop/desktop.h"

namespace desktop {

// One pass polls the keyboard and the mouse once and never waits for input. The loop leaves
// only by naming the next step: a rebuild of the menu, or the end of the program.
Step Desktop::main_loop() {
  bool redraw = true;
  for (;;) {
    if (redraw) {
      s_->clock.face().forget_shown();
      draw_cursor_box();
      redraw = false;
    }
    s_->click_result = kNothing;
    s_->command_token = read_key_token(rt_.keyboard());
    if (s_->pointer.present() && s_->pointer.presses() != 0) s_->command_token = Token::mouse_press;

    if (s_->command_token == Token::mouse_press) {
      if (std::optional<Step> left = handle_mouse_press()) return *left;
      s_->saver.note_activity();
      if (s_->click_result == kNothing) {
        redraw = true;
        continue;
      }
    }
    if (s_->click_result == kSameCell) s_->command_token = Token::enter;
    s_->click_result = kNothing;

    const Token token = s_->command_token;
    if (token == Token::up && s_->cursor_y > 1) {
      erase_cursor_box();
      --s_->cursor_y;
      s_->saver.note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::down && s_->cursor_y < State::kGridRows && down_allowed()) {
      erase_cursor_box();
      ++s_->cursor_y;
      s_->saver.note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::left && s_->cursor_x > 1) {
      erase_cursor_box();
      move_left();
      s_->saver.note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::right && s_->cursor_x < State::kGridColumns) {
      erase_cursor_box();
      move_right();
      s_->saver.note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::enter) {
      if (cursor_item() == 0) {
        beep(rt_);
      } else if (std::optional<Step> next =
                     s_->launcher.launch_item(s_->items[cursor_item()], s_->cursor_x, s_->cursor_y)) {
        return *next;
      }
    }
    if (token == Token::help) return s_->help.menu();
    if (token == Token::setup) return s_->setup.dialog(s_->clock);
    if (token == Token::print) return s_->launcher.print_command();
    if (token == Token::show) return s_->launcher.show_command();
    if (token == Token::shell) return s_->launcher.shell_command();
    if (token == Token::exit) return s_->launcher.exit_to_dos();

    s_->clock.update();
    if (s_->saver.due()) return s_->saver.start();
  }
}

}  // namespace desktop
