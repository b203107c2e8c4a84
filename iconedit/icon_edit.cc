#include "iconedit/icon_edit.h"

#include <exception>
#include <memory>

namespace iconedit {

IconEdit::IconEdit(const dos::ProgramStart& start) : rt_(start), mouse_(start.machine) {}

// Every way out ends the same.
int IconEdit::run() {
  base::run_editor(route_, {.start = [this] { start_editor(); },
                            .command_loop = [this] { command_loop(); },
                            .file_error = [this] { file_error(); },
                            .close_files = [this] { rt_.files().close_all(); },
                            .start_up_report = [this](int number) { start_up_report(number); },
                            .failure_screen = [this](int number) { failure_screen(number); }});
  end_editor();
  return 0;
}

void IconEdit::start_editor() {
  route_.set(Route::start_up);
  rt_.screen().set_graphics_mode();
  // Started from the desktop, the menu screen is still showing: the editor starts on a clean one.
  rt_.screen().clear_screen();
  mouse_present_ = mouse_.reset();
  draw_editor_screen();
  if (mouse_present_) mouse_.show();
}

void IconEdit::command_loop() {
  // A command clicked on the menu bar while editing is the next one.
  char next = 0;
  for (;;) {
    route_.set(Route::failure_screen);
    if (next == 0) {
      message("Menu bar is active");
      next = wait_for_command();
    }
    const char command = next;
    next = 0;
    switch (command) {
      case 'E':
        next = edit_mode().value_or(0);
        break;
      case 'S':
        save();
        break;
      case 'L':
        load();
        break;
      case 'N':
        new_icon();
        break;
      case 'X':
        if (confirm_yes_no("Exit: ")) return;
        break;
    }
  }
}

// Back to the desktop on a cleared graphics screen, with no key or click left over for it.
void IconEdit::end_editor() {
  try {
    if (mouse_present_) mouse_.hide();
    rt_.screen().set_graphics_mode();
    rt_.screen().clear_screen();
    discard_keys();
    if (mouse_present_) forget_presses();
  } catch (const std::exception&) {
    // A display that cannot be set back leaves nothing more to do than to end.
  }
  rt_.files().close_all();
}

void register_program(dos::ProgramTable& programs) {
  programs.add("iconedit", [](const dos::ProgramStart& start) { return std::make_unique<IconEdit>(start); });
}

}  // namespace iconedit
