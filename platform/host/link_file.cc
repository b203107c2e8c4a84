/*
 * Holds the steps that turn a typed name and some content into a link file. link_name settles the
 * name first, and write_link expects that result, since it checks nothing about the name itself.
 */
#include "platform/host/link_file.h"

#include <span>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"

namespace host {

namespace {

// One line from standard input, as DOS reads it; the end of input is a no.
bool ask_yes_no(dos::Kernel& dos, const std::string& question) {
  for (;;) {
    dos.print(question);
    std::string answer;
    uint8_t c = 0;
    for (;;) {
      size_t n = dos.read(dos::kStdin, std::span<uint8_t>(&c, 1));
      // An answer cut off by the end of input is dropped: a `Y` without its newline counts as a
      // no.
      if (n == 0) {
        dos.print("\r\n");
        return false;
      }
      if (c == '\n') break;
      if (c != '\r') answer += char(c);
    }
    std::string_view a = trim_blanks(answer);
    if (a == "Y" || a == "y") return true;
    // Another answer, an empty line or `YES` included, asks the question again.
    if (a == "N" || a == "n") return false;
  }
}

}  // namespace

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string upper_case(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::optional<std::string> link_name(dos::Kernel& dos, std::string_view typed, std::string& why) {
  std::string name = upper_case(typed);
  // `top` becomes TOP.EXE, while a name with a dot keeps what was typed: TOP.BAT goes on to be
  // refused.
  if (name.find('.') == std::string::npos) name += ".EXE";
  if (name.find_first_of(":\\/*?") != std::string::npos ||
      !(name.ends_with(".EXE") || name.ends_with(".COM"))) {
    why = "Not a program name: " + name + " (NAME, NAME.EXE or NAME.COM in this directory)";
    return std::nullopt;
  }
  if (dos.is_device_name(name)) {
    why = name + " is a device, not a file";
    return std::nullopt;
  }
  try {
    // The name as DOS keeps it, should DOS have cut it down.
    std::string full = dos.full_name(name);
    // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the whole name
    // is returned.
    return full.substr(full.find_last_of('\\') + 1);
  } catch (const dos::Error&) {
    why = "Not a DOS name: " + name;
    return std::nullopt;
  }
}

int write_link(dos::Kernel& dos, const std::string& name, const std::string& content,
               const std::string& what) {
  // The question is put only when the file exists, and before create, so a no leaves the old
  // content alone.
  if (dos.exists(name) && !ask_yes_no(dos, name + " exists. Replace it (Y/N)? ")) {
    dos.print(name + " was left as it was\r\n");
    return 1;
  }
  int handle = dos.create(name);
  dos.write(handle, content);
  dos.close(handle);
  dos.print(name + " " + what + "\r\n");
  return 0;
}

}  // namespace host
