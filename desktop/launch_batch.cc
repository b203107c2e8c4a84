/*
 * Composes the text of the launch batch file for each way the desktop can end, and writes it. Each
 * variant is put together from whole lines, and those that come back finish with the same three
 * closing lines. Composing touches no file; only the write does.
 */
#include "desktop/launch_batch.h"

#include <initializer_list>

#include "base/name_checks.h"
#include "base/whole_file.h"

namespace desktop {

namespace {

std::string lines(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::string_view text : texts) {
    out += text;
    out += "\r\n";
  }
  return out;
}

std::string back_to_desktop() { return lines({"echo off", "cd\\tolvacga", "tolva"}); }

// The configuration's drive becomes a line of its own; one that would redirect (C:>X empties X)
// is left out, as Shell leaves it out.
bool drive_line_usable(std::string_view desktop_drive) {
  return !desktop_drive.empty() && !base::holds_redirection(desktop_drive);
}

}  // namespace

std::string ordinary_program_batch(const base::PlfRecord& record, std::string_view desktop_drive) {
  // "call" brings control back when the program is itself a batch file; without it the lines that
  // return to the desktop would not run.
  std::string out = lines({"echo off", record.drive, "cd " + record.directory, "call " + record.file_name});
  if (drive_line_usable(desktop_drive)) out += lines({desktop_drive});
  return out + back_to_desktop();
}

std::string exit_to_dos_batch() { return lines({"echo off", "\\tolvacga\\dosbat"}); }

std::string show_viewer_batch() { return lines({"echo off", "", "command /c show"}) + back_to_desktop(); }

std::string external_saver_batch(std::string_view saver_program, std::string_view desktop_drive) {
  std::string out = lines({"echo off", "call " + std::string(saver_program)});
  // "C:" passes, but a cursor key taken in Setup gives three characters and is left out.
  if (desktop_drive.size() == 2 && drive_line_usable(desktop_drive)) out += lines({desktop_drive});
  return out + back_to_desktop();
}

std::string display_not_usable_batch() { return lines({""}); }

void write_launch_batch(dos::Kernel& dos, std::string_view text) {
  base::write_whole_file(dos, kLaunchBatch, text);
}

}  // namespace desktop
