#include "platform/host/dos_binary.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/os/process.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr int64_t kCheck_us = 100'000;

bool executable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// A folder of our own for DOSBox's configuration, gone with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    // The folder's name goes into DOSBox's command lines between quotes.
    if (ec || base.string().find_first_of("\"\r\n%") != std::string::npos) base = "/tmp";
    std::string pattern = (base / "tolva-dosbox-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw dos::Error(dos::Err::advanced_feature_unavailable, "Cannot make a folder for DOSBox");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What follows the program's name in DOSBox's command line: DOS has already taken redirections
// off it, so what DOSBox's shell would read as redirection, a pipe or a new line is refused,
// and a '%' is kept as it is.
std::string dosbox_tail(std::string_view tail, const std::string& program) {
  std::string out;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '|')
      throw dos::Error(dos::Err::bad_file_name,
                       "The command line of " + program + " cannot be handed to DOSBox");
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

void show_on_screen(pc::Machine& machine, const std::string& text) {
  pc::Regs mode;
  mode.ax = 0x0003;
  machine.int86(0x10, mode);
  for (char c : text) {
    pc::Regs r;
    r.set_ah(0x0E);
    r.set_al(uint8_t(c));
    machine.int86(0x10, r);
  }
}

std::string last_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

}  // namespace

std::optional<fs::path> find_dosbox(const std::optional<fs::path>& configured) {
  if (configured) return executable(*configured) ? configured : std::nullopt;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / "dosbox";
    if (executable(candidate)) return candidate;
  }
  return std::nullopt;
}

int run_dos_binary(const dos::ProgramStart& start, const std::optional<fs::path>& dosbox_option) {
  std::string name = start.path.substr(start.path.find_last_of('\\') + 1);
  std::optional<fs::path> dosbox = find_dosbox(dosbox_option);
  if (!dosbox && dosbox_option)
    throw dos::Error(dos::Err::advanced_feature_unavailable,
                     name + " is a DOS program, and --dosbox names no DOSBox: " + dosbox_option->string());
  if (!dosbox)
    throw dos::Error(dos::Err::advanced_feature_unavailable,
                     name + " is a DOS program; install DOSBox to run it (apt-get install dosbox)");
  std::string tail = dosbox_tail(start.tail, name);

  ScratchFolder scratch;
  std::ostringstream autoexec;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<fs::path> folder = start.dos.drive_folder(letter);
    if (!folder) continue;
    // A link of a plain name stands for the folder, whatever its own name holds.
    fs::path link = scratch.path() / (std::string("drive_") + char(letter - 'A' + 'a'));
    std::error_code ec;
    fs::create_directory_symlink(fs::absolute(*folder), link, ec);
    if (ec)
      throw dos::Error(dos::Err::advanced_feature_unavailable,
                       "Cannot prepare drive " + std::string(1, letter) + ": for DOSBox");
    autoexec << "mount " << letter << " \"" << link.string() << "\"\r\n";
  }
  autoexec << start.dos.current_drive() << ":\r\n";
  autoexec << "cd " << start.dos.current_directory() << "\r\n";
  autoexec << start.path << tail << "\r\n";
  autoexec << "exit\r\n";
  fs::path config = scratch.path() / "dosbox.conf";
  {
    std::ofstream out(config, std::ios::binary);
    out << "[sdl]\r\nfullscreen=false\r\n[autoexec]\r\n" << autoexec.str();
    if (!out) throw dos::Error(dos::Err::advanced_feature_unavailable, "Cannot write DOSBox's configuration");
  }
  fs::path log = scratch.path() / "dosbox.log";
  os::UniqueFd log_fd(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));

  os::SpawnOptions options;
  options.argv = {dosbox->string(), "-conf", config.string()};
  options.directory = scratch.path();
  options.out = os::Stream::null();
  options.err = log_fd ? os::Stream::descriptor(log_fd.get()) : os::Stream::null();
  os::Process process;
  try {
    process = os::Process::spawn(options);
  } catch (const os::SpawnError& e) {
    throw dos::Error(dos::Err::advanced_feature_unavailable, std::string("Cannot start DOSBox: ") + e.what());
  }
  pc::Machine& machine = start.machine;
  machine.trace("dosbox " + start.path);
  show_on_screen(machine,
                 name + " runs in the DOSBox window.\r\nThis screen comes back when DOSBox ends.\r\n");
  std::optional<int> code;
  while (!(code = process.exit_code())) {
    // Keys meant for the program were typed in the wrong window. The machine itself waits, so
    // a script may look at its screen meanwhile.
    machine.keyboard().flush();
    machine.idle_on(process.exit_descriptor(), pc::IdleKind::host_waiting,
                    machine.clock().now_us() + kCheck_us);
  }
  process.end_group(0);
  show_on_screen(machine, "");
  if (*code != 0) {
    std::string why = last_line(log);
    throw dos::Error(dos::Err::advanced_feature_unavailable, "DOSBox could not run " + name + " (status " +
                                                                 std::to_string(*code) + ")" +
                                                                 (why.empty() ? "" : ": " + why));
  }
  return 0;
}

}  // namespace host
