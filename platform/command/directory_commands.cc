// Drive change, CD, MD and RD.
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/file_names.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/kernel.h"

namespace command {

namespace {

// True for "c:" but not for "c:\" or "c:x", which name a directory to change to.
bool names_drive_only(std::string_view word) { return word.size() == 2 && word[1] == ':'; }

}  // namespace

std::optional<std::string> one_name(Console& console, std::string_view args) {
  std::vector<std::string> words = split_words(args);
  if (words.empty()) {
    console.print_line(msg::kRequiredParameter);
    return std::nullopt;
  }
  if (words.size() > 1) {
    console.print_line(msg::kInvalidParameters);
    return std::nullopt;
  }
  return words[0];
}

void change_drive(Console& console, char drive) {
  dos::Kernel& dos = console.dos();
  // The check comes first, so a bad letter leaves the current drive as it was.
  if (!dos.drive_exists(drive)) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  dos.set_current_drive(drive);
}

void chdir_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::vector<std::string> words = split_words(args);
  // With no name or just a drive, CD shows a directory and changes nothing: "cd d:" prints the one
  // kept for D, and the current drive stays.
  if (words.empty() || (words.size() == 1 && names_drive_only(words[0]))) {
    char drive = words.empty() ? dos.current_drive() : upper(words[0])[0];
    if (!dos.drive_exists(drive)) {
      console.print_line(msg::kInvalidDrive);
      return;
    }
    console.print_line(std::string(1, drive) + ":" + dos.current_directory(drive));
    return;
  }
  // Tested ahead of the change because the handler below would report a missing drive as an
  // invalid directory.
  if (words.size() == 1 && names_unknown_drive(dos, words[0])) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  try {
    // Several words go to the same handler as a failed change, so "cd a b" gets the invalid
    // directory message without reaching the kernel.
    if (words.size() != 1) throw dos::Error(dos::Err::path_not_found);
    dos.change_directory(words[0]);
  } catch (const dos::Error&) {
    console.print_line(msg::kInvalidDirectory);
  }
}

namespace {

// MD and RD differ only in what they ask of the kernel and what they say when it refuses.
void change_directory_tree(Console& console, std::string_view args,
                           void (dos::Kernel::*change)(std::string_view), std::string_view refused) {
  std::optional<std::string> name = one_name(console, args);
  if (!name) return;
  // Past this test, a dos::Error from the kernel call ends as the one text in refused, whatever
  // its code.
  if (names_unknown_drive(console.dos(), *name)) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  try {
    (console.dos().*change)(*name);
  } catch (const dos::Error&) {
    console.print_line(refused);
  }
}

}  // namespace

// The name goes through one_name first, so "md a b" creates neither directory.
void mkdir_command(Console& console, std::string_view args) {
  change_directory_tree(console, args, &dos::Kernel::make_directory, msg::kUnableToCreateDirectory);
}

void rmdir_command(Console& console, std::string_view args) {
  change_directory_tree(console, args, &dos::Kernel::remove_directory, msg::kUnableToRemoveDirectory);
}

}  // namespace command
