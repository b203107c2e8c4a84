#include "desktop/launch.h"

#include <string>

#include "base/name_checks.h"
#include "desktop/capitals.h"
#include "desktop/launch_batch.h"
#include "desktop/panel.h"

namespace desktop {

// The item of the cell: the cell decides first, then its record. The desktop never stays
// in memory while an ordinary program runs: the launch batch file runs it after the desktop
// has ended.
std::optional<Step> Launcher::launch_item(const Item& item, int x, int y) {
  const base::PlfRecord& record = item.record;
  if (x == 1 && y == 5) return exit_to_dos();
  // These fields become commands and lines of the launch batch file, where <, > or | (which no
  // DOS name holds) would redirect: a directory of X>TOLVA.CFG would overwrite the configuration.
  if (base::holds_redirection(record.drive) || base::holds_redirection(record.directory) ||
      base::holds_redirection(record.file_name)) {
    beep(rt_);
    return std::nullopt;
  }
  if ((x == 8 || x == 9) && y == 5) return run_tolva_app(item);
  // Only "NONE" exactly asks for no disk.
  if (record.disk_to_request != "NONE" && dialog_.disk_request(record) == kCancel)
    return Step::restart_desktop;
  std::string type = capitals(record.program_type);
  if (type == "MENU") return enter_menu_level(item);
  if (type == "TOLVA") return run_tolva_app(item);

  pointer_.hide_if_present();
  write_launch_batch(rt_.dos(), ordinary_program_batch(record, config_.desktop_drive));
  rt_.screen().set_text_mode();
  return Step::end;
}

// A program of the desktop's own kind runs as a child, from \tolvacga; the menu is rebuilt
// afterwards, so whatever it changed shows at once.
Step Launcher::run_tolva_app(const Item& item) {
  pointer_.hide_if_present();
  rt_.screen().set_graphics_mode();
  rt_.run_command("\\tolvacga\\" + item.record.file_name);
  return Step::restart_desktop;
}

// The level is the desktop's current directory; the interpreter resolves the change (and says
// so when the directory does not exist).
Step Launcher::enter_menu_level(const Item& item) {
  rt_.run_command("cd " + item.record.directory);
  pointer_.hide_if_present();
  return Step::restart_desktop;
}

Step Launcher::exit_to_dos() {
  pointer_.hide_if_present();
  write_launch_batch(rt_.dos(), exit_to_dos_batch());
  rt_.screen().set_text_mode();
  return Step::end;
}

// Copies a file to the printer through the interpreter's COPY, its messages discarded, so a
// missing file says nothing. A name that would redirect the command is not run at all.
Step Launcher::print_command() {
  pointer_.hide_if_present();
  draw_panel(rt_.graphics(), 120, 570, 170, 266);
  base::Screen& screen = rt_.screen();
  screen.print_at(11, 18, "Print file to Printer", base::Eol::yes);
  screen.print_at(13, 18, "Enter filename to print:", base::Eol::no);
  std::string entry = rt_.keyboard().line_input();
  if (entry.empty() || base::holds_redirection(entry)) return Step::restart_desktop;
  screen.print_at(13, 18, "Please Wait - Printing File......                 ", base::Eol::yes);
  rt_.run_command("copy " + entry + " prn: >nul");
  return Step::restart_desktop;
}

// The viewer runs after the desktop has ended, from the launch batch file, which starts the
// desktop again afterwards.
Step Launcher::show_command() {
  pointer_.hide_if_present();
  write_launch_batch(rt_.dos(), show_viewer_batch());
  rt_.screen().set_text_mode();
  return Step::end;
}

// An interactive interpreter until EXIT, then back to the desktop's drive and folder. An empty
// drive setting runs the interpreter once more, as an empty command does; one that would
// redirect is not run.
Step Launcher::shell_command() {
  base::Screen& screen = rt_.screen();
  screen.set_text_mode();
  pointer_.hide_if_present();
  for (const char* line : {"Tolva Dos Shell", "", "To return to TOLVA type EXIT", ""})
    screen.print(line, base::Eol::yes);
  rt_.run_command("");
  if (!base::holds_redirection(config_.desktop_drive)) rt_.run_command(config_.desktop_drive);
  rt_.run_command("cd\\tolvaCGA");
  return Step::restart_desktop;
}

}  // namespace desktop
