#include "entryedit/entry_edit.h"

#include <exception>
#include <memory>

#include "entryedit/texts.h"

namespace entryedit {

EntryEdit::EntryEdit(const dos::ProgramStart& start) : rt_(start) {}

// Every way out ends the same.
int EntryEdit::run() {
  base::run_editor(route_, {.start = [this] { start_editor(); },
                            .command_loop = [this] { command_loop(); },
                            .file_error = [this] { file_error(); },
                            .close_files = [this] { rt_.files().close_all(); },
                            .start_up_report = [this](int number) { start_up_report(number); },
                            .failure_screen = [this](int number) { failure_screen(number); }});
  end_editor();
  return 0;
}

void EntryEdit::start_editor() {
  route_.set(Route::start_up);
  start_stage_ = "the graphics screen cannot be set";
  rt_.screen().set_graphics_mode();
  // Started from the desktop, the menu screen is still showing: the editor starts on a clean one.
  rt_.screen().clear_screen();
  restart_editor();
}

// The start from the frame on; New comes here too.
void EntryEdit::restart_editor() {
  draw_frame();
  plf_record_ = base::PlfRecord{};
  draw_editor_screen();
  plf_name_.clear();
  start_stage_ = "the icon catalogue builder \\tolvacga\\iconscan cannot be run";
  rt_.run_command(kIconScan);
  start_stage_ = "the icon catalogue \\tolvacga\\icons\\icons.dat cannot be read";
  read_icon_catalogue();
}

// A white border round the black inside, with a black band to the right of it and below.
void EntryEdit::draw_frame() {
  base::Graphics& g = rt_.graphics();
  g.filled_box(64, 27, 524, 162, 0);
  g.filled_box(57, 23, 514, 157, 1);
  g.filled_box(67, 27, 504, 153, 0);
}

void EntryEdit::read_icon_catalogue() {
  icon_catalogue_.clear();
  base::TextFiles& files = rt_.files();
  const base::FileId file = files.open_for_reading(kIconCatalogue);
  while (icon_catalogue_.size() < kMaxIcons && !files.end_of_file(file))
    icon_catalogue_.push_back(without_surrounding_blanks(files.read_line(file)));
  files.close(file);
}

void EntryEdit::command_loop() {
  for (;;) {
    route_.set(Route::failure_screen);
    message("Menu bar is active");
    switch (wait_for_one_of("XELSN")) {
      case 'E':
        field_entry();
        break;
      case 'S':
        save();
        break;
      case 'L':
        load();
        break;
      case 'N':
        new_record();
        break;
      case 'X':
        if (confirm_yes_no("Exit: ")) return;
        break;
    }
  }
}

// Back to the desktop on a cleared graphics screen, with no key left over for it.
void EntryEdit::end_editor() {
  try {
    rt_.screen().set_graphics_mode();
    rt_.screen().clear_screen();
    discard_keys();
  } catch (const std::exception&) {
    // A display that cannot be set back leaves nothing more to do than to end.
  }
  rt_.files().close_all();
}

void register_program(dos::ProgramTable& programs) {
  programs.add("entryedit",
               [](const dos::ProgramStart& start) { return std::make_unique<EntryEdit>(start); });
}

}  // namespace entryedit
