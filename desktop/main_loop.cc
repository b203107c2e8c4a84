#include "desktop/desktop.h"

namespace desktop {

// One pass polls the keyboard and the mouse once and never waits for input. The loop leaves
// only by naming the next step: a rebuild of the menu, or the end of the program.
Step Desktop::main_loop() {
  bool redraw = true;
  for (;;) {
    if (redraw) {
      s_->clock.face().forget_shown();
      s_->grid.draw_cursor_box();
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
    if (s_->grid.move_cursor(token)) {
      s_->saver.note_activity();
      redraw = true;
      continue;
    }
    if (token == Token::enter) {
      if (s_->grid.cursor_item() == 0) {
        beep(rt_);
      } else if (std::optional<Step> next = s_->launcher.launch_item(
                     s_->grid.item(s_->grid.cursor_item()), s_->grid.cursor_x(), s_->grid.cursor_y())) {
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
