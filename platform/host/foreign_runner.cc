/*
 * Chooses how to run a file the kernel does not run itself, by the kind the kernel gave it. DOS
 * binaries and DOS links go to DOSBox, while host executables and host links get an argument list
 * and go to run_on_terminal. The typed tail is split leniently by tail_words, but a link's own
 * command must be well formed.
 */
#include "platform/host/foreign_runner.h"

#include "platform/dos/error.h"
#include "platform/host/dos_binary.h"
#include "platform/host/dos_link.h"
#include "platform/os/command_words.h"
#ifdef TOLVA_HAVE_VTERM
#include "platform/host/host_program.h"
#endif

namespace host {

namespace {

std::vector<std::string> tail_words(std::string_view tail) {
  if (std::optional<std::vector<std::string>> words = os::split_words(tail)) return *words;
  // An unclosed quote in what the user typed keeps the rest of the line as one word, as DOS
  // programs take it.
  std::vector<std::string> words;
  size_t quote = tail.find_first_of("\"'");
  // The part before the first quote holds no quote itself, so it splits normally: `-x "a b` gives
  // the words `-x` and `a b`.
  if (std::optional<std::vector<std::string>> before = os::split_words(tail.substr(0, quote)))
    words = *before;
  words.emplace_back(tail.substr(quote + 1));
  return words;
}

int run_on_terminal(const dos::ProgramStart& start, std::vector<std::string> argv, int executable = -1) {
#ifdef TOLVA_HAVE_VTERM
  return run_host_program(start, std::move(argv), executable);
#else
  (void)executable;
  // Without libvterm there is no terminal to show the program on, so the run is refused before
  // anything starts.
  throw dos::Error(dos::Err::advanced_feature_unavailable,
                   "Cannot run host program " + argv[0] + ": this tolva was built without libvterm");
#endif
}

}  // namespace

// The two parts are split apart, so an open quote in the link cannot swallow the typed words.
std::optional<std::vector<std::string>> host_command(std::string_view link_command, std::string_view tail) {
  std::optional<std::vector<std::string>> words = os::split_words(link_command);
  if (!words) return std::nullopt;
  for (std::string& w : tail_words(tail)) words->push_back(std::move(w));
  return words;
}

dos::ForeignRunner foreign_runner(HostOptions options) {
  // The options are captured by value because the returned function outlives this call.
  return [options](const dos::ProgramStart& start, const dos::ForeignProgram& program) -> int {
    std::string name = start.path.substr(start.path.find_last_of('\\') + 1);
    switch (program.kind) {
      case dos::ForeignKind::dos_binary:
        return run_dos_binary(start, options.dosbox);
      case dos::ForeignKind::dos_link:
        return run_dos_link(start, options.dosbox);
      case dos::ForeignKind::host_executable: {
        std::vector<std::string> argv = {program.host_file.string()};
        for (std::string& w : tail_words(start.tail)) argv.push_back(std::move(w));
        // The file the kernel looked at is the one started, not what its name leads to now.
        return run_on_terminal(start, std::move(argv), program.file ? program.file->get() : -1);
      }
      case dos::ForeignKind::host_link: {
        std::optional<std::vector<std::string>> argv = host_command(program.link_command, start.tail);
        if (!argv)
          throw dos::Error(dos::Err::bad_file_name, "The host link " + name + " has an unclosed quote");
        // argv also holds the tail's words, so an empty link command with the tail `ls` would run
        // ls. The link's own words are therefore counted separately; splitting them again cannot
        // fail, since argv is set.
        if (argv->empty() || os::split_words(program.link_command)->empty())
          throw dos::Error(dos::Err::bad_file_name, "The host link " + name + " names no command");
        return run_on_terminal(start, std::move(*argv));
      }
    }
    return 0;
  };
}

}  // namespace host
