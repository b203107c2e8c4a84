/*
 * Makes a host folder a drive of the machine and puts its DOS programs onto drive C:. The work
 * runs in a fixed order: check the folder, choose a letter without writing, build the collection
 * for that letter, write it, and only then record the drive in the configuration. A dry run takes
 * the same path but leaves the configuration alone and prints the steps instead. Whatever is
 * refused before the writing starts gives exit status 2.
 */
#include "app/import_dos.h"

#include <chrono>
#include <iostream>
#include <variant>

#include "app/config_drives.h"
#include "app/config_file.h"
#include "app/import_report.h"
#include "app/options.h"
#include "import/dos_folder.h"

namespace fs = std::filesystem;

int import_dos_folder(const fs::path& drive, const fs::path& folder, const import::WriteOptions& options,
                      bool times) {
  constexpr int kExitFailed = 1, kExitUsage = 2;
  std::error_code ec;
  // The canonical path is absolute and free of links, so the drive recorded in the configuration
  // does not depend on the folder the command was started in.
  fs::path host_folder = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(host_folder, ec)) {
    std::cerr << "tolva import: " << folder.string() << " is not a folder\n";
    return kExitUsage;
  }
  std::error_code inside;
  // If the comparison itself fails it yields false, and the import goes on.
  if (fs::equivalent(host_folder, drive, inside)) {
    std::cerr << "tolva import: " << folder.string() << " is drive C: itself\n";
    return kExitUsage;
  }
  std::optional<fs::path> config = default_config_file();
  if (!config) {
    std::cerr << "tolva import: no folder for the configuration file (set HOME or XDG_CONFIG_HOME)\n";
    return kExitUsage;
  }
  auto start = std::chrono::steady_clock::now();
  ConfigDrive letter;
  std::set<char> taken;
  try {
    // Passing false only picks the letter, which the collection needs before anything is written.
    // A broken configuration or a lack of free letters thus stops the import while both drive and
    // file are untouched.
    letter = keep_drive_in_config(*config, host_folder, false);
    taken = config_drive_letters(*config);
  } catch (const ConfigError& e) {
    std::cerr << "tolva import: " << e.what() << "\n";
    return kExitUsage;
  }
  import::DosFolderSkipped skipped;
  import::Collection collection = import::dos_collection(host_folder, letter.letter, taken, skipped);
  std::variant<import::Report, int> written = write_or_say(drive, collection, options);
  // write_or_say has already printed the reason, so only the status is passed on.
  if (const int* code = std::get_if<int>(&written)) return *code;
  const import::Report& report = std::get<import::Report>(written);
  try {
    // The drive goes into the configuration once its items are there, so that a failed import
    // leaves the file as it was.
    if (letter.added && !options.dry_run) keep_drive_in_config(*config, host_folder, true);
  } catch (const std::exception& e) {
    // The items are on the drive by now, so this is a failed import with status 1, not a usage
    // error.
    std::cerr << "tolva import: " << e.what() << "\n";
    return kExitFailed;
  }
  std::string drive_line = std::string(1, letter.letter) + ": is " + host_folder.string();
  if (options.dry_run) {
    std::vector<std::string> first;
    // The writer's report does not know of the configuration change, so it is handed over as a
    // step to be listed before the writer's own.
    if (letter.added) first.push_back("add drive " + drive_line + " to " + config->string());
    print_dry_run(report, first);
  } else {
    std::cout << "Drive " << drive_line << (letter.added ? " (added to " + config->string() + ")" : "")
              << "\n";
  }
  print_levels(report);
  for (const std::string& f : skipped.undecided)
    std::cout << "No program picked in " << f << ": its item opens the folder at the prompt\n";
  for (const std::string& f : skipped.not_dos_names) std::cout << "Skipped " << f << ": not a DOS name\n";
  print_totals(report, collection.items.size(), "DOS programs", options.dry_run);
  if (times)
    std::cout << "Times: whole "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s, screens " << report.machine_seconds << " s\n";
  return 0;
}
