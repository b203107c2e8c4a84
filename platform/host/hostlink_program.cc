/*
 * Splits the tail of a HOSTLINK command line into a link name and a host command, checks both, and
 * passes them to write_link as the content of a small text file. The name and quote checks come
 * before that call, so a line they refuse changes no file.
 */
#include "platform/host/hostlink_program.h"

#include <memory>
#include <string>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/link_file.h"
#include "platform/os/command_words.h"

namespace host {

namespace {

constexpr const char* kUsage =
    "Makes a host link: a DOS program name that runs a host command.\r\n"
    "\r\n"
    "HOSTLINK name command [arguments]\r\n"
    "\r\n"
    "  name       the DOS name of the link, NAME.EXE unless it ends in .COM\r\n"
    "  command    the host program, looked up on the host's PATH, and its arguments\r\n";

class HostLink : public dos::Program {
 public:
  explicit HostLink(const dos::ProgramStart& start) : dos_(start.dos), tail_(start.tail) {}

  int run() override {
    std::string_view rest = trim_blanks(tail_);
    // The name ends at the first blank, so `top top -d 1` gives the name TOP and the command `top
    // -d 1`.
    size_t blank = rest.find_first_of(" \t");
    std::string name = upper_case(rest.substr(0, blank));
    std::string_view command =
        blank == std::string_view::npos ? std::string_view() : trim_blanks(rest.substr(blank));
    if (name.empty() || name == "/?" || command.empty()) {
      dos_.print(kUsage);
      return 1;
    }
    std::string why;
    std::optional<std::string> file = link_name(dos_, name, why);
    if (!file) return refuse(why);
    // The words serve only as a check. The link stores the command as typed, which keeps its
    // quoting for a later split.
    std::optional<std::vector<std::string>> words = os::split_words(command);
    if (!words || words->empty()) return refuse("The command has an unclosed quote");
    return write_link(dos_, *file, std::string(dos::kHostLinkMagic) + std::string(command) + "\r\n",
                      "runs the host command " + std::string(command));
  }

 private:
  int refuse(const std::string& why) {
    dos_.print(why + "\r\n");
    return 1;
  }

  dos::Kernel& dos_;
  std::string tail_;
};

}  // namespace

void register_program(dos::ProgramTable& programs) {
  programs.add("hostlink", [](const dos::ProgramStart& start) { return std::make_unique<HostLink>(start); });
}

}  // namespace host
