/*
 * Finds tolva's folders from the environment and the executable's place, and makes the user's
 * drive C: on first use. The caller joins the steps: user_data_folder and installed_tree give the
 * two paths that ensure_installation takes. Setup failures are thrown as std::runtime_error, while
 * a missing configuration folder is just an empty result.
 */
#include "app/programs/installation.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/os/host_file.h"

namespace fs = std::filesystem;

fs::path user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rule: a relative value is ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tolva";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "tolva";
  throw std::runtime_error("cannot find a data folder: set HOME or XDG_DATA_HOME, or give --root");
}

std::optional<fs::path> user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tolva";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".config" / "tolva";
  return std::nullopt;
}

// /usr/bin/tolva gives /usr/share/tolva/install-tree if that folder exists; /work/build/tolva
// gives /work/build/install-tree. The fallback is not checked here: ensure_installation does that
// when it needs the tree.
fs::path installed_tree(const fs::path& executable) {
  fs::path bin = executable.parent_path();
  fs::path shared = bin.parent_path() / "share" / "tolva" / "install-tree";
  std::error_code ec;
  if (bin.filename() == "bin" && fs::is_directory(shared, ec)) return shared;
  return bin / "install-tree";
}

fs::path ensure_installation(const fs::path& data_folder, const fs::path& tree) {
  fs::path drive_c = data_folder / "c";
  std::error_code ec;
  // Returns before the tree is looked at, so later starts work without it.
  if (fs::is_directory(drive_c, ec)) return drive_c;
  if (fs::exists(drive_c, ec)) throw std::runtime_error(drive_c.string() + " exists but is not a folder");
  if (!fs::is_directory(tree / "TOLVACGA", ec) || !fs::exists(tree / "COMMAND.COM", ec))
    throw std::runtime_error("the installation tree " + tree.string() +
                             " is missing or incomplete (build it, or give --root DIR)");

  fs::create_directories(data_folder, ec);
  if (ec) throw std::runtime_error("cannot make " + data_folder.string() + ": " + ec.message());
  // The process number keeps two simultaneous starts apart, and a place beside "c" lets the rename
  // finish the job without copying. A leftover of the same name is cleared first.
  fs::path partial = data_folder / ("c.partial-" + std::to_string(::getpid()));
  fs::remove_all(partial, ec);
  os::copy_tree(tree, partial, ec);
  if (ec) {
    // A second error_code keeps the cleanup from overwriting the reason reported below.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    throw std::runtime_error("cannot copy the installation into " + data_folder.string() + ": " +
                             ec.message());
  }
  fs::rename(partial, drive_c, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    // Another tolva starting at the same moment may have made it first.
    if (fs::is_directory(drive_c, ignored)) return drive_c;
    throw std::runtime_error("cannot make " + drive_c.string() + ": " + ec.message());
  }
  return drive_c;
}
