#pragma once
#include <string>
#include <string_view>

#include "base/plf.h"
#include "platform/dos/kernel.h"

namespace desktop {

// The launch batch file; the starting batch file runs it after the desktop ends.
constexpr std::string_view kLaunchBatch = "\\tolvacga\\temp.bat";
void write_launch_batch(dos::Kernel& dos, std::string_view text);

// The variants of the launch batch file \tolvacga\temp.bat, each line ended by CR LF. The
// starting batch file runs it after the desktop ends; a "tolva" line starts the cycle again.

// Runs the program in its drive and directory, comes back to the desktop's drive (when one is
// configured) and starts the desktop again.
std::string ordinary_program_batch(const base::PlfRecord& record, std::string_view desktop_drive);
// Leaves for DOS through the exit batch file.
std::string exit_to_dos_batch();
// Runs the file viewer, then the desktop again.
std::string show_viewer_batch();
// Runs an external screen saver; the drive line only when it is a drive letter and colon.
std::string external_saver_batch(std::string_view saver_program, std::string_view desktop_drive);
// Nothing to launch: one empty line.
std::string display_not_usable_batch();

}  // namespace desktop
