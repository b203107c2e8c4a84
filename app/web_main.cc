// The web page's tolva: drive C: is the user's copy of the installation in the browser's
// storage (made on the first visit), or, for a script, a fresh copy of the installation. The
// page's script build (TOLVA_PAGE_SCRIPTS, tolva-script.js) links the headless runner; the build
// every visit loads (tolva.js) plays no scripts and is the smaller for it.
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/programs/installation.h"
#include "app/programs/system.h"
#include "frontends/web/page.h"
#include "platform/os/host_file.h"
#include "platform/os/output.h"
#ifdef TOLVA_PAGE_SCRIPTS
#include "frontends/common/picture_files.h"
#include "frontends/headless/script.h"
#include "frontends/web/page_script.h"
#endif

namespace fs = std::filesystem;

namespace {

// Where the page puts things (frontends/web/page/storage.js).
const fs::path kInstallTree = "/install";  // packed into the page
const fs::path kDataFolder = "/data";      // kept in IndexedDB

#ifdef TOLVA_PAGE_SCRIPTS
const fs::path kScriptRun = "/run";  // a script's scratch folder, in memory only

// The headless default, so that scripts made for the runner see the same time.
constexpr int64_t kScriptStartTime_us = headless::kStartTimeOfDay_us;

// A script's "#! --time HH:MM:SS" header option, as the scenario runner takes it. To the runner
// a header line is a comment, so one the page cannot split leaves the time at its default.
int64_t script_start_time(const std::string& text) {
  try {
    for (const std::vector<std::string>& words : headless::script_header(text))
      for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "--time") return headless::parse_time_of_day(words[i + 1]);
  } catch (const headless::ScriptError&) {
  }
  return kScriptStartTime_us;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // The page's C library starts with every permission masked, which would make every file DOS
  // creates unreadable; a process on a host starts with this one.
  ::umask(022);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    SystemOptions options;
#ifdef TOLVA_PAGE_SCRIPTS
    if (args.size() == 2 && args[0] == "--script") {
      const std::string text = frontends::read_file(args[1]);
      fs::remove_all(kScriptRun);
      fs::create_directories(kScriptRun);
      std::error_code ec;
      os::copy_tree(kInstallTree, kScriptRun / "c", ec);
      if (ec) throw std::runtime_error("cannot copy the installation for the script: " + ec.message());
      options.root = kScriptRun / "c";
      options.machine.virtual_clock = true;
      options.machine.start_time_of_day_us = script_start_time(text);
      System system(options);
      return web::play_script(
          system.machine(), [&] { system.boot(); }, text, kScriptRun.string());
    }
#else
    if (!args.empty())
      throw std::runtime_error("this build of the page plays no scripts (tolva-script.js does)");
#endif
    options.root = ensure_installation(kDataFolder, kInstallTree);
    System system(options);
    return web::run_page(
        system.machine(), [&] { system.boot(); }, nullptr);
  } catch (const std::exception& e) {
    os::standard_error().line(std::string("tolva: ") + e.what());
    return 1;
  }
}
