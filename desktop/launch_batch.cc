/*
 * Composes batch texts as strings and writes no file itself. Order matters because the commands
 * run from top to bottom: a drive line has to precede the cd that relies on it, as cd alone does
 * not switch drives.
 */
#include "desktop/launch_batch.h"

#include <initializer_list>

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

}  // namespace

std::string ordinary_program_batch(const base::PlfRecord& record, std::string_view desktop_drive) {
  std::string out = lines({"echo off", record.drive, "cd " + record.directory, "call " + record.file_name});
  if (!desktop_drive.empty()) out += lines({desktop_drive});
  return out + back_to_desktop();
}

std::string exit_to_dos_batch() { return lines({"echo off", "\\tolvacga\\dosbat"}); }

std::string show_viewer_batch() { return lines({"echo off", "", "command /c show"}) + back_to_desktop(); }

std::string external_saver_batch(std::string_view saver_program, std::string_view desktop_drive) {
  std::string out = lines({"echo off", "call " + std::string(saver_program)});
  // Judged by length alone: "C:" gets its line, while an empty setting or a longer one is left
  // out.
  if (desktop_drive.size() == 2) out += lines({desktop_drive});
  return out + back_to_desktop();
}

std::string display_not_usable_batch() { return lines({""}); }

}  // namespace desktop
