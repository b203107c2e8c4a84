#include <string>

#include "base/name_checks.h"
#include "desktop/desktop.h"
#include "desktop/launch_batch.h"
#include "desktop/panel.h"

namespace desktop {

// Copies a file to the printer through the interpreter's COPY, its messages discarded, so a
// missing file says nothing. A name that would redirect the command is not run at all.
Step Desktop::print_command() {
  s_->pointer.hide_if_present();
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
Step Desktop::show_command() {
  s_->pointer.hide_if_present();
  write_launch_batch(rt_.dos(), show_viewer_batch());
  rt_.screen().set_text_mode();
  return Step::end;
}

// An interactive interpreter until EXIT, then back to the desktop's drive and folder. An empty
// drive setting runs the interpreter once more, as an empty command does; one that would
// redirect is not run.
Step Desktop::shell_command() {
  base::Screen& screen = rt_.screen();
  screen.set_text_mode();
  s_->pointer.hide_if_present();
  for (const char* line : {"Tolva Dos Shell", "", "To return to TOLVA type EXIT", ""})
    screen.print(line, base::Eol::yes);
  rt_.run_command("");
  if (!base::holds_redirection(s_->setup.config().desktop_drive))
    rt_.run_command(s_->setup.config().desktop_drive);
  rt_.run_command("cd\\tolvaCGA");
  return Step::restart_desktop;
}

}  // namespace desktop
