#include "base/name_checks.h"
#include "base/whole_file.h"
#include "desktop/capitals.h"
#include "desktop/desktop.h"
#include "desktop/launch_batch.h"

namespace desktop {

// The item under the cursor: its cell decides first, then its record. The desktop never stays
// in memory while an ordinary program runs: the launch batch file runs it after the desktop
// has ended.
std::optional<Step> Desktop::launch_item() {
  const Item& item = s_->items[cursor_item()];
  const base::PlfRecord& record = item.record;
  if (s_->cursor_x == 1 && s_->cursor_y == 5) return exit_to_dos();
  // These fields become commands and lines of the launch batch file, where <, > or | (which no
  // DOS name holds) would redirect: a directory of X>TOLVA.CFG would overwrite the configuration.
  if (base::holds_redirection(record.drive) || base::holds_redirection(record.directory) ||
      base::holds_redirection(record.file_name)) {
    beep(rt_);
    return std::nullopt;
  }
  if ((s_->cursor_x == 8 || s_->cursor_x == 9) && s_->cursor_y == 5) return run_tolva_app(item);
  // Only "NONE" exactly asks for no disk.
  if (record.disk_to_request != "NONE" && s_->dialog.disk_request(record) == kCancel)
    return Step::restart_desktop;
  std::string type = capitals(record.program_type);
  if (type == "MENU") return enter_menu_level(item);
  if (type == "TOLVA") return run_tolva_app(item);

  s_->pointer.hide_if_present();
  write_launch_batch(rt_.dos(), ordinary_program_batch(record, s_->setup.config().desktop_drive));
  rt_.screen().set_text_mode();
  return Step::end;
}

// A program of the desktop's own kind runs as a child, from \tolvacga; the menu is rebuilt
// afterwards, so whatever it changed shows at once.
Step Desktop::run_tolva_app(const Item& item) {
  s_->pointer.hide_if_present();
  rt_.screen().set_graphics_mode();
  rt_.run_command("\\tolvacga\\" + item.record.file_name);
  return Step::restart_desktop;
}

// The level is the desktop's current directory; the interpreter resolves the change (and says
// so when the directory does not exist).
Step Desktop::enter_menu_level(const Item& item) {
  rt_.run_command("cd " + item.record.directory);
  s_->pointer.hide_if_present();
  return Step::restart_desktop;
}

Step Desktop::exit_to_dos() {
  s_->pointer.hide_if_present();
  write_launch_batch(rt_.dos(), exit_to_dos_batch());
  rt_.screen().set_text_mode();
  return Step::end;
}

}  // namespace desktop
