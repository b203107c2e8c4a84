#include "platform/host/dos_binary.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/outside_link.h"
#include "platform/os/process.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr int64_t kCheck_us = 100'000;
// What is shown of a failing DOSBox's last words: enough for its reason, never a screenful.
constexpr size_t kReasonShown = 100;
constexpr std::string_view kEndBatch = "TOLVAEND.BAT";
constexpr std::string_view kExitFile = "TOLVAEXT.TXT";

// A folder can pass the X_OK test too, so the path must also be a regular file; an error while
// looking counts as no.
bool executable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

dos::Error unavailable(const std::string& why) {
  return dos::Error(dos::Err::advanced_feature_unavailable, why);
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
    if (!::mkdtemp(pattern.data())) throw unavailable("Cannot make a folder for DOSBox");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // A link of a plain name that stands for `target`, whatever the target's own name holds.
  fs::path link(const std::string& name, const fs::path& target) const {
    fs::path link = path_ / name;
    std::error_code ec;
    fs::create_directory_symlink(fs::absolute(target), link, ec);
    if (ec) throw unavailable("Cannot prepare " + target.string() + " for DOSBox");
    return link;
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << text;
    if (!out.flush()) throw unavailable("Cannot write DOSBox's configuration");
  }

 private:
  fs::path path_;
};

// What follows the program's name in DOSBox's command line: DOS has already taken redirections
// off it, so what DOSBox's shell would read as redirection, a pipe or a new line is refused,
// and a '%' is kept as it is.
std::string dosbox_tail(std::string_view tail, const std::string& program) {
  std::string out;
  for (char c : tail) {
    // Without the cast, a signed char above 0x7F would be negative and be refused as a control
    // character. A tab is refused here as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '|')
      throw dos::Error(dos::Err::bad_file_name,
                       "The command line of " + program + " cannot be handed to DOSBox");
    // A batch line reads "%%" as one percent sign, so "50% /a" is written as "50%% /a".
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

void show_on_screen(pc::Machine& machine, const std::vector<std::string>& lines) {
  pc::Regs mode;
  mode.ax = 0x0003;
  machine.int86(pc::bios::kVideoInterrupt, mode);
  int row = 12 - int(lines.size()) / 2;
  for (const std::string& line : lines) {
    pc::Regs at;
    at.set_ah(pc::bios::video::kSetCursorPosition);
    at.bx = 0;
    at.set_dh(uint8_t(row++));
    at.set_dl(uint8_t(line.size() < 80 ? (80 - line.size()) / 2 : 0));
    machine.int86(pc::bios::kVideoInterrupt, at);
    for (char c : line.substr(0, 80)) {
      pc::Regs r;
      r.set_ah(pc::bios::video::kTeletype);
      r.set_al(uint8_t(c));
      machine.int86(pc::bios::kVideoInterrupt, r);
    }
  }
}

// The last line with anything on it, from the end of the log only, cut to what a message can
// show.
std::string last_line(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0) return "";
  std::streamoff from = std::max<std::streamoff>(0, size - 4096);
  std::string tail(size_t(size - from), '\0');
  in.seekg(from);
  in.read(tail.data(), std::streamsize(tail.size()));
  tail.resize(size_t(in.gcount()));
  std::string last;
  std::istringstream lines(tail);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last = line;
  }
  for (char& c : last)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (last.size() > kReasonShown) last = last.substr(0, kReasonShown - 3) + "...";
  return last;
}

// DOSBox gives no exit code of the program it ran: this batch file, called after it, writes
// the error level into the exit file.
std::string end_batch(char drive) {
  std::string exit_file = std::string(1, drive) + ":\\" + std::string(kExitFile);
  std::ostringstream out;
  out << "@echo off\r\n";
  for (int n = 255; n > 0; --n) out << "if errorlevel " << n << " goto l" << n << "\r\n";
  out << "echo 0>" << exit_file << "\r\ngoto end\r\n";
  for (int n = 255; n > 0; --n)
    out << ":l" << n << "\r\necho " << n << ">" << exit_file << "\r\ngoto end\r\n";
  out << ":end\r\n";
  return out.str();
}

std::optional<int> read_exit_code(const fs::path& file) {
  std::ifstream in(file);
  int code = -1;
  if (!(in >> code) || code < 0 || code > 255) return std::nullopt;
  return code;
}

std::string program_name(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

}  // namespace

// A configured path that cannot be run gives nullopt and does not fall back to PATH. Empty entries
// of PATH, which a shell takes as the current directory, are skipped.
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

int run_in_dosbox(const dos::ProgramStart& start, const DosboxRun& run,
                  const std::optional<fs::path>& dosbox_option) {
  std::string name = program_name(run.program);
  std::optional<fs::path> dosbox = find_dosbox(dosbox_option);
  if (!dosbox && dosbox_option)
    throw unavailable(name + " is a DOS program, and --dosbox names no DOSBox: " + dosbox_option->string());
  if (!dosbox)
    throw unavailable(name + " is a DOS program; install DOSBox to run it (apt-get install dosbox)");
  std::string tail = dosbox_tail(run.tail, name);

  ScratchFolder scratch;
  std::ostringstream autoexec;
  autoexec << "@echo off\r\n";
  std::set<char> used = {'Z'};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<fs::path> folder = start.dos.drive_folder(letter);
    if (!folder) continue;
    if (std::optional<fs::path> link = find_link_leading_outside(*folder))
      throw dos::Error(dos::Err::permission_denied,
                       "DOSBox cannot have drive " + std::string(1, letter) +
                           ": while it holds a link leading outside: " + link->string());
    fs::path link = scratch.link(std::string("drive_") + char(letter - 'A' + 'a'), *folder);
    // DOSBox has no read-only hard disk; a CD-ROM drive refuses every change.
    autoexec << "mount " << letter << " \"" << link.string() << "\""
             << (start.dos.drive_read_only(letter) ? " -t cdrom" : "") << " >nul\r\n";
    used.insert(letter);
  }
  for (const DosboxMount& m : run.mounts) {
    std::string letter(1, m.letter);
    used.insert(m.letter);
    if (!m.image) {
      fs::path link = scratch.link("mount_" + letter, m.host_paths.at(0));
      autoexec << "mount " << letter << " \"" << link.string() << "\""
               << (m.type.empty() ? "" : " -t " + m.type) << " >nul\r\n";
      continue;
    }
    // An image is named through a link to its folder, so that a cue sheet still finds its tracks.
    autoexec << "imgmount " << letter;
    for (size_t i = 0; i < m.host_paths.size(); ++i) {
      fs::path folder =
          scratch.link("image_" + letter + std::to_string(i + 1), m.host_paths[i].parent_path());
      autoexec << " \"" << (folder / m.host_paths[i].filename()).string() << "\"";
    }
    autoexec << " -t " << m.type << " >nul\r\n";
  }
  // The exit code's own drive, the highest letter nobody else has.
  char end_drive = 0;
  for (char letter = 'Y'; letter >= 'C' && !end_drive; --letter)
    if (!used.count(letter)) end_drive = letter;
  fs::path end_folder = scratch.path() / "end";
  if (end_drive) {
    fs::create_directory(end_folder);
    scratch.write("end/" + std::string(kEndBatch), end_batch(end_drive));
    autoexec << "mount " << end_drive << " \"" << end_folder.string() << "\" >nul\r\n";
  }
  // From here on DOSBox refuses MOUNT and its other ways to the host.
  autoexec << "config -securemode >nul\r\ncls\r\n";
  std::string folder = run.folder;
  if (folder.empty())
    folder = std::string(1, start.dos.current_drive()) + ":" + start.dos.current_directory();
  autoexec << folder.substr(0, 2) << "\r\n";
  autoexec << "cd " << (folder.size() > 2 ? folder.substr(2) : "\\") << "\r\n";
  for (const std::string& line : run.autoexec) autoexec << line << "\r\n";
  autoexec << (run.program.ends_with(".BAT") ? "call " : "") << run.program << tail << "\r\n";
  if (end_drive) autoexec << "call " << end_drive << ":\\" << kEndBatch << "\r\n";
  autoexec << "exit\r\n";
  scratch.write("dosbox.conf", "[sdl]\r\nfullscreen=false\r\n[autoexec]\r\n" + autoexec.str());

  fs::path log = scratch.path() / "dosbox.log";
  os::UniqueFd log_fd(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  os::SpawnOptions options;
  options.argv = {dosbox->string(), "-conf", (scratch.path() / "dosbox.conf").string()};
  if (!run.settings.empty()) {
    scratch.write("program.conf", run.settings);
    options.argv.insert(options.argv.end(), {"-conf", (scratch.path() / "program.conf").string()});
  }
  options.directory = scratch.path();
  options.out = os::Stream::null();
  options.err = log_fd ? os::Stream::descriptor(log_fd.get()) : os::Stream::null();
  os::Process process;
  try {
    process = os::Process::spawn(options);
  } catch (const os::SpawnError& e) {
    throw unavailable(std::string("Cannot start DOSBox: ") + e.what());
  }
  pc::Machine& machine = start.machine;
  machine.trace("dosbox " + run.program);
  show_on_screen(machine, {name + " runs in the DOSBox window.",
                           "To come back here, quit the program or close DOSBox's window."});
  std::optional<int> status;
  while (!(status = process.exit_code())) {
    // Keys meant for the program were typed in the wrong window. The machine itself waits, so
    // a script may look at its screen meanwhile.
    machine.keyboard().flush();
    machine.idle_on(process.exit_descriptor(), pc::IdleKind::host_waiting,
                    machine.clock().now_us() + kCheck_us);
  }
  process.end_group(0);
  show_on_screen(machine, {});
  if (*status != 0) {
    std::string why = last_line(log);
    throw unavailable("DOSBox could not run " + name + " (status " + std::to_string(*status) + ")" +
                      (why.empty() ? "" : ": " + why));
  }
  // Closing DOSBox's window before the program ends leaves no exit code: the program was left
  // as a user leaves it.
  return end_drive ? read_exit_code(end_folder / kExitFile).value_or(0) : 0;
}

int run_dos_binary(const dos::ProgramStart& start, const std::optional<fs::path>& dosbox) {
  DosboxRun run;
  run.program = start.path;
  run.tail = start.tail;
  return run_in_dosbox(start, run, dosbox);
}

}  // namespace host
