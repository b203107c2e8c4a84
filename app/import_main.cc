// tolva-import: brings what the host has onto drive C: as the desktop's own records, links,
// icons and menu levels. `tolva import ...` runs it.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/import_dos.h"
#include "app/import_report.h"
#include "app/programs/installation.h"
#include "import/apps_import.h"
#include "import/desktop_entries.h"
#include "import/writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;

const char* kUsage =
    "Usage: tolva import apps [--root DIR] [--dry-run] [--times]\n"
    "       tolva import dos FOLDER [--root DIR] [--dry-run] [--times]\n"
    "Brings the host's applications onto drive C: (DIR, or the user's installation): a host\n"
    "link, a record and an icon for each, menu levels by category, and an Applications item\n"
    "on the top level. Run it again to bring the levels up to date.\n"
    "dos: makes FOLDER a drive of the machine (kept in tolva.toml) and each of its folders a\n"
    "DOS program on a level of its own: a DOS link, a record and an icon, a Setup item beside\n"
    "a program that has one.\n"
    "  --root DIR   the folder that is drive C:\n"
    "  --dry-run    write nothing; print what would be done\n"
    "  --times      print how long reading, icons and the menu screens took\n";

// Returns the status so that a caller can report and leave in one statement.
int usage(const std::string& message) {
  std::cerr << "tolva import: " << message << "\nTry 'tolva import --help'.\n";
  return kExitUsage;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// Arguments are checked completely before the drive is touched, since finding the default drive
// may create an installation. Both kinds of import then share the same drive and write options.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<fs::path> root;
  bool dry_run = false, times = false;
  std::string what;
  std::optional<fs::path> dos_folder;
  // Options may stand before, between or after the words. The first bare word is what to import; a
  // second is accepted only after "dos", so "apps x" ends as an unknown argument.
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Help is acted on as soon as it is reached: a bad argument before it is reported first, one
    // after it is not looked at.
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--dry-run") {
      dry_run = true;
    } else if (a == "--times") {
      times = true;
    } else if (a == "--root" || a.starts_with("--root=")) {
      if (a == "--root" && k + 1 == args.size()) return usage("--root needs a folder");
      // "--root=" is seven characters, so "--root=/c" gives "/c". In the two-word form ++k takes
      // the next argument whatever it looks like, even one that begins with a dash, and keeps the
      // loop from reading it again.
      root = a == "--root" ? args[++k] : a.substr(7);
    } else if (!a.starts_with("-") && what.empty()) {
      what = a;
    } else if (!a.starts_with("-") && what == "dos" && !dos_folder) {
      dos_folder = a;
    } else {
      return usage("unknown argument " + a);
    }
  }
  // These checks wait until the loop has ended because the words may come after options. The
  // folder is asked for only once the kind is known to be valid.
  if (what.empty()) return usage("say what to import: apps or dos FOLDER");
  if (what != "apps" && what != "dos")
    return usage("cannot import " + what + " (apps and dos are what it knows)");
  if (what == "dos" && !dos_folder) return usage("say which folder of DOS programs to import");

  std::error_code ec;
  fs::path drive;
  try {
    if (root) {
      // With an error code given, a folder that cannot be examined yields false and gets the same
      // message as a missing one.
      if (!fs::is_directory(*root, ec)) {
        std::cerr << "tolva import: --root " << root->string() << " is not a folder\n";
        return kExitUsage;
      }
      drive = fs::absolute(*root);
    } else {
      // /proc/self/exe is Linux's link to the running program, so the installed tree is found from
      // there and not from the current folder or argv[0]. The throwing form of read_symlink is
      // used, and the handler below turns a failure into a message and status 2.
      drive = ensure_installation(user_data_folder(), installed_tree(fs::read_symlink("/proc/self/exe")));
    }
  } catch (const std::exception& e) {
    std::cerr << "tolva import: " << e.what() << "\n";
    return kExitUsage;
  }
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  import::WriteOptions options;
  options.dry_run = dry_run;
  // The tolva program is taken to lie beside this one: run as /opt/demo/bin/tolva-import, this
  // gives /opt/demo/bin/tolva.
  options.tolva = self.parent_path() / "tolva";
  // std::endl flushes after each line, so progress shows at once even when the output goes to a
  // pipe.
  options.progress = [](const std::string& line) { std::cout << line << std::endl; };

  if (what == "dos") return import_dos_folder(drive, *dos_folder, options, times);

  auto start = std::chrono::steady_clock::now();
  import::EntryScan scan = import::read_desktop_entries();
  import::AppsSkipped skipped;
  import::Collection collection = import::apps_collection(scan, skipped);
  // Covers both the scan of the desktop entries and the building of the collection, but no
  // writing.
  double reading = seconds_since(start);
  std::variant<import::Report, int> written = write_or_say(drive, collection, options);
  if (const int* code = std::get_if<int>(&written)) return *code;
  const import::Report& report = std::get<import::Report>(written);
  // Taken before the report is printed, so slow output does not count towards the total. It
  // includes the reading time measured above.
  double whole = seconds_since(start);

  if (dry_run) print_dry_run(report);
  print_levels(report);
  std::cout << "Skipped: " << skipped.hidden << " hidden, " << skipped.not_shown << " not shown here, "
            << skipped.program_missing << " program missing, " << skipped.unreadable << " unreadable\n";
  // The count is that of the items in the collection, whether or not their files had to change.
  print_totals(report, collection.items.size(), "applications", dry_run);
  if (times)
    std::cout << "Times: reading " << reading << " s, icons " << report.icon_seconds << " s, screens "
              << report.machine_seconds << " s, whole " << whole << " s\n";
  return 0;
}
