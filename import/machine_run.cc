/*
 * Runs programs on the emulated machine by means of a typed script. The keystrokes go into one
 * temporary file, and the runner's output and errors into another. The child process is waited for
 * with a time limit, and an exit status other than 0, or no exit in time, becomes an exception
 * that carries the captured output. Both temporary files go when the call ends, also by an
 * exception.
 */
#include "import/machine_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/os/host_file.h"
#include "platform/os/process.h"
#include "platform/os/unique_fd.h"

namespace fs = std::filesystem;

namespace import {

namespace {

// The script a user's keys would be: the prompt, cd to the level, the screen updater, GO.
std::string script_text(const std::vector<std::string>& level_folders, bool icon_catalogue) {
  std::string s = "idle\n";
  for (const std::string& folder : level_folders)
    s += "type cd " + folder +
         "\nkey Enter\nidle\ntype \\TOLVACGA\\SCRNBLD\nkey Enter\nidle\ntype GO\nkey Enter\nidle\n";
  if (icon_catalogue) s += "type \\TOLVACGA\\ICONSCAN\nkey Enter\nidle\n";
  s += "type exit\nkey Enter\n";
  return s;
}

struct TempFile {
  fs::path path;
  TempFile(const char* tag) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("tolva-import-") + tag + "-XXXXXX")).string();
    // mkstemp fills in the X's in place and creates the file, so the name is reserved from here
    // on. Just the path is kept, since the files are opened again by name.
    int fd = mkstemp(pattern.data());
    if (fd < 0)
      throw std::runtime_error("cannot make a temporary file in " + fs::temp_directory_path().string());
    ::close(fd);
    path = pattern;
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

}  // namespace

void run_on_machine(const fs::path& tolva, const fs::path& root,
                    const std::vector<std::string>& level_folders, bool icon_catalogue) {
  if (level_folders.empty() && !icon_catalogue) return;
  TempFile script("script"), output("output");
  {
    os::UniqueFd out(::open(script.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    // release() gives up ownership, so the descriptor is not closed twice, and the result of close
    // is checked because a late write error can show up there.
    if (!out || !os::write_all(out.get(), script_text(level_folders, icon_catalogue)) ||
        ::close(out.release()) != 0)
      throw std::runtime_error("cannot write " + script.path.string());
  }
  int out_fd = ::open(output.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out_fd < 0) throw std::runtime_error("cannot write " + output.path.string());
  os::SpawnOptions options;
  // The user's configuration (a Hercules machine, other drives) is no part of assembling levels.
  options.argv = {tolva.string(), "--headless", "--no-config",       "--root", root.string(), "--run",
                  "command",      "--script",   script.path.string()};
  options.out = os::Stream::descriptor(out_fd);
  options.err = os::Stream::descriptor(out_fd);
  std::optional<int> code;
  try {
    os::Process process = os::Process::spawn(options);
    ::close(out_fd);
    // Tells the handler below that the descriptor is already closed; when spawn throws, it is
    // still open.
    out_fd = -1;
    // Assembling a level takes the machine a moment; ten minutes is far beyond any drive.
    code = process.wait_exit(600'000);
    if (!code) process.kill_group();
  } catch (const os::SpawnError& e) {
    if (out_fd >= 0) ::close(out_fd);
    throw std::runtime_error(std::string("cannot run ") + e.what());
  }
  // An empty optional is unequal to 0 too, so running out of time lands here like a bad status.
  if (code != 0) {
    std::error_code unread;
    const std::string text = os::read_whole_file(output.path, unread);
    throw std::runtime_error(
        "the screen updater's run on the machine failed" +
        (code ? " (exit status " + std::to_string(*code) + ")" : std::string(" (no end)")) +
        (text.empty() ? std::string() : ":\n" + text));
  }
}

}  // namespace import
