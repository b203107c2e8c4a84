#include "platform/host/hostlink_program.h"

#include <memory>
#include <string>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/os/command_words.h"

namespace host {

namespace {

constexpr const char* kUsage =
    "Makes a host link: a DOS program name that runs a host command.\r\n"
    "\r\n"
    "HOSTLINK name command [arguments]\r\n"
    "\r\n"
    "  name       the DOS name of the link, NAME.EXE unless it ends in .COM\r\n"
    "  command    the host program, looked up on the host's PATH, and its first arguments\r\n";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

class HostLink : public dos::Program {
 public:
  explicit HostLink(const dos::ProgramStart& start) : dos_(start.dos), tail_(start.tail) {}

  int run() override {
    std::string_view rest = trim(tail_);
    size_t blank = rest.find_first_of(" \t");
    std::string name = upper(rest.substr(0, blank));
    std::string_view command =
        blank == std::string_view::npos ? std::string_view() : trim(rest.substr(blank));
    if (name.empty() || name == "/?" || command.empty()) {
      dos_.print(kUsage);
      return 1;
    }
    if (name.find('.') == std::string::npos) name += ".EXE";
    if (name.find_first_of(":\\/*?") != std::string::npos ||
        !(name.ends_with(".EXE") || name.ends_with(".COM")))
      return refuse("Not a program name: " + name + " (NAME, NAME.EXE or NAME.COM in this directory)");
    if (dos_.is_device_name(name)) return refuse(name + " is a device, not a file");
    try {
      // The name as DOS keeps it, should DOS have cut it down.
      std::string full = dos_.full_name(name);
      name = full.substr(full.find_last_of('\\') + 1);
    } catch (const dos::Error&) {
      return refuse("Not a DOS name: " + name);
    }
    std::optional<std::vector<std::string>> words = os::split_words(command);
    if (!words || words->empty()) return refuse("The command has an unclosed quote");
    if (dos_.exists(name) && !ask_yes_no(name + " exists. Replace it (Y/N)? ")) {
      dos_.print(name + " was left as it was\r\n");
      return 1;
    }
    int handle = dos_.create(name);
    dos_.write(handle, std::string(dos::kHostLinkMagic) + std::string(command) + "\r\n");
    dos_.close(handle);
    dos_.print(name + " runs the host command " + std::string(command) + "\r\n");
    return 0;
  }

 private:
  int refuse(const std::string& why) {
    dos_.print(why + "\r\n");
    return 1;
  }

  // One line from standard input, as DOS reads it; the end of input is a no.
  bool ask_yes_no(const std::string& question) {
    for (;;) {
      dos_.print(question);
      std::string answer;
      uint8_t c = 0;
      for (;;) {
        size_t n = dos_.read(dos::kStdin, std::span<uint8_t>(&c, 1));
        if (n == 0) {
          dos_.print("\r\n");
          return false;
        }
        if (c == '\n') break;
        if (c != '\r') answer += char(c);
      }
      std::string_view a = trim(answer);
      if (a == "Y" || a == "y") return true;
      if (a == "N" || a == "n") return false;
    }
  }

  dos::Kernel& dos_;
  std::string tail_;
};

}  // namespace

void register_program(dos::ProgramTable& programs) {
  programs.add("hostlink", [](const dos::ProgramStart& start) { return std::make_unique<HostLink>(start); });
}

}  // namespace host
