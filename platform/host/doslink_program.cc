/*
 * Implements DOSLINK, which builds a link's text from the command line and writes it as a file.
 * run splits the tail into words, settles the link's file name and the program's full name, puts
 * each setting on its own line and has read_dos_link parse the result before write_link gets it.
 * Each failure found on the way prints its reason and returns 1 through refuse.
 */
#include "platform/host/doslink_program.h"

#include <memory>
#include <string>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/dos_link.h"
#include "platform/host/link_file.h"
#include "platform/os/command_words.h"

namespace host {

namespace {

constexpr const char* kUsage =
    "Makes a DOS link: a DOS program name that runs a DOS program in DOSBox with its own settings.\r\n"
    "\r\n"
    "DOSLINK name program [setting=value]...\r\n"
    "\r\n"
    "  name       the DOS name of the link, NAME.EXE unless it ends in .COM\r\n"
    "  program    the DOS program (.EXE, .COM or .BAT) and, in quotes, its first arguments\r\n"
    "  setting    DOSBox's own (cycles=3000, machine=cga, memsize=16, core=normal, ...),\r\n"
    "             folder=START, \"mount=D FOLDER\", \"imgmount=D IMAGE...\", \"autoexec=LINE\"\r\n";

class DosLinkProgram : public dos::Program {
 public:
  explicit DosLinkProgram(const dos::ProgramStart& start) : dos_(start.dos), tail_(start.tail) {}

  int run() override {
    std::optional<std::vector<std::string>> words = os::split_words(trim_blanks(tail_));
    if (!words) return refuse("The command line has an unclosed quote");
    // The count is tested first, so the first word is looked at only when there is one.
    if (words->size() < 2 || (*words)[0] == "/?") {
      dos_.print(kUsage);
      return 1;
    }
    std::string why;
    std::optional<std::string> file = link_name(dos_, (*words)[0], why);
    if (!file) return refuse(why);
    std::string program = (*words)[1], arguments;
    size_t blank = program.find_first_of(" \t");
    if (blank != std::string::npos) {
      arguments = std::string(trim_blanks(program.substr(blank)));
      program = program.substr(0, blank);
    }
    try {
      // The full name goes into the link, so it does not depend on the folder the link is later
      // started from.
      program = dos_.full_name(program);
    } catch (const dos::Error&) {
      return refuse("Not a DOS name: " + upper_case(program));
    }
    if (!dos_.exists(program)) return refuse("File not found: " + program);
    std::string content = std::string(dos::kDosLinkMagic) + " " + program;
    if (!arguments.empty()) content += " " + arguments;
    content += "\r\n";
    for (size_t i = 2; i < words->size(); ++i) content += (*words)[i] + "\r\n";
    try {
      // Only the exceptions matter here and the result is dropped. Drives and folders named by
      // mounts are not looked up until the link runs.
      read_dos_link(content, *file);
    } catch (const dos::Error& e) {
      return refuse(e.what());
    }
    return write_link(dos_, *file, content, "runs " + program + " in DOSBox");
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

void register_doslink_program(dos::ProgramTable& programs) {
  programs.add("doslink",
               [](const dos::ProgramStart& start) { return std::make_unique<DosLinkProgram>(start); });
}

}  // namespace host
