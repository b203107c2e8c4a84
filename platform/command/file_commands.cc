// TYPE, DEL/ERASE and REN/RENAME.
#include <array>
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/file_names.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"
#include "platform/dos/names.h"

namespace command {

namespace {

constexpr uint8_t kEndOfFile = 0x1A;

// Whether a pattern covers every name: "*.*" fills all 11 places of the FCB form with "?", while
// "*.TXT" leaves T, X and T there and gives false. A pattern with no valid form gives false too,
// so DEL goes on to the search without asking.
bool all_files(std::string_view pattern) {
  std::optional<std::string> name = dos::names::dos_component(pattern, true);
  if (!name) return false;
  std::array<char, 11> f = dos::names::fcb_form(*name);
  for (char c : f)
    if (c != '?') return false;
  return true;
}

}  // namespace

void type_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::optional<std::string> name = one_name(console, args);
  if (!name) return;
  if (names_unknown_drive(dos, *name)) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  // TYPE shows one file; a pattern is no name it can open.
  if (has_wildcards(*name)) {
    console.print_line(msg::kInvalidFilenameOrNotFound);
    return;
  }
  dos::File in;
  try {
    in = dos::File::open(dos, *name, dos::Access::read);
  } catch (const dos::Error& e) {
    if (e.code() == dos::Err::device_unavailable)
      console.print_line(std::string(msg::kReadFault) + dos.full_name(*name));
    else
      console.print_line(e.code() == dos::Err::permission_denied ? msg::kAccessDenied : msg::kFileNotFound);
    return;
  }
  // Text ends at the first Ctrl-Z, as TYPE shows it.
  std::array<uint8_t, 4096> buffer;
  bool unreadable = false;
  for (;;) {
    size_t n = 0;
    try {
      n = in.read(buffer);
    } catch (const dos::Error& e) {
      // A device that gives no input says so; the command line reports other failures.
      if (e.code() != dos::Err::device_fault || !dos.is_device(in.handle())) throw;
      // n is still 0 here, so the loop ends at the next test, and the message waits until the
      // input is closed.
      unreadable = true;
    }
    if (n == 0) break;
    // With Ctrl-Z at index 10 of a 4096-byte block, shown becomes 10: ten bytes go out and, 10
    // being less than 4096, reading stops.
    size_t shown = n;
    for (size_t i = 0; i < n; ++i)
      if (buffer[i] == kEndOfFile) {
        shown = i;
        break;
      }
    dos.write(dos::kStdout, std::span<const uint8_t>(buffer.data(), shown));
    if (shown < n) break;
  }
  in.close();
  if (unreadable) console.print_line(std::string(msg::kReadFault) + dos.full_name(*name));
}

void del_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::optional<std::string> name = one_name(console, args);
  if (!name) return;
  if (names_unknown_drive(dos, *name)) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  std::string pattern = *name;
  // A directory stands for the files in it: "c:\x" becomes "c:\x\*.*" and "c:\" becomes "c:\*.*",
  // so both get the question below.
  if (is_directory(dos, pattern)) {
    char last = pattern.back();
    pattern += (last == '\\' || last == '/' || last == ':') ? "*.*" : "\\*.*";
  }
  NameParts parts = split_last(pattern);
  // Asked before the search, so a no, or input that ends, leaves without removing a file.
  if (all_files(parts.last) && !console.ask_yes_no(msg::kAreYouSure)) return;

  std::vector<dos::DirEntry> found;
  try {
    // The whole list is gathered before the first removal, so deleting cannot disturb a search in
    // progress.
    found = find_all(dos, pattern);
  } catch (const dos::Error& e) {
    console.print_line(e.code() == dos::Err::path_not_found ? msg::kPathNotFound : msg::kFileNotFound);
    return;
  }
  if (found.empty()) {
    console.print_line(msg::kFileNotFound);
    return;
  }
  bool denied = false;
  for (const dos::DirEntry& e : found) {
    try {
      dos.remove(parts.directory + e.name);
    } catch (const dos::Error& err) {
      // A denied file does not stop the rest and is reported once at the end; other errors end the
      // command at once and go up to the caller.
      if (err.code() != dos::Err::permission_denied) throw;
      denied = true;
    }
  }
  if (denied) console.print_line(msg::kAccessDenied);
}

void ren_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::vector<std::string> words = split_words(args);
  if (words.size() < 2) {
    console.print_line(words.empty() ? msg::kRequiredParameter : msg::kInvalidParameters);
    return;
  }
  if (words.size() > 2) {
    console.print_line(msg::kInvalidParameters);
    return;
  }
  // The new name is a name only: the file stays in its directory.
  if (words[1].find_first_of("\\/:") != std::string::npos) {
    console.print_line(msg::kInvalidParameter);
    return;
  }
  if (names_unknown_drive(dos, words[0])) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  NameParts from = split_last(words[0]);
  // A search that throws leaves this empty, so it gets the same message as a pattern with no
  // match.
  std::vector<dos::DirEntry> found;
  try {
    found = find_all(dos, words[0]);
  } catch (const dos::Error&) {
  }
  if (found.empty()) {
    console.print_line(msg::kDuplicateOrNotFound);
    return;
  }
  bool failed = false;
  for (const dos::DirEntry& e : found) {
    try {
      // The typed directory goes on both sides: for "c:\x\*.TXT" and "*.BAK", c:\x\REPORT.TXT
      // becomes c:\x\REPORT.BAK.
      dos.rename(from.directory + e.name, from.directory + apply_template(e.name, words[1]));
    } catch (const dos::Error& err) {
      // Denial ends the command with earlier renames kept; other failures let the loop go on and
      // share one message after it.
      if (err.code() == dos::Err::permission_denied) {
        console.print_line(msg::kAccessDenied);
        return;
      }
      failed = true;
    }
  }
  if (failed) console.print_line(msg::kDuplicateOrNotFound);
}

}  // namespace command
