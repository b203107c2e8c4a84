/*
 * Runs the writer for the import commands and prints its results. write_or_say comes first and
 * turns exceptions into a message and an exit status; the print functions work on the Report it
 * returns on success and change nothing in it.
 */
#include "app/import_report.h"

#include <iostream>

std::variant<import::Report, int> write_or_say(const std::filesystem::path& drive,
                                               const import::Collection& collection,
                                               const import::WriteOptions& options) {
  try {
    // Handlers are tried in order, so the one for NotAnInstallation must stay above the general
    // one to keep its own status.
    return import::write_collection(drive, collection, options);
  } catch (const import::NotAnInstallation& e) {
    std::cerr << "tolva import: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tolva import: " << e.what() << "\n";
    return 1;
  }
}

void print_dry_run(const import::Report& report, const std::vector<std::string>& first) {
  std::cout << "Nothing written (--dry-run). The import would:\n";
  for (const std::string& line : first) std::cout << "  " << line << "\n";
  for (const std::string& line : report.actions) std::cout << "  " << line << "\n";
  // Said only if the caller's list is empty as well, since a new drive is a change even when the
  // writer has none.
  if (first.empty() && report.actions.empty()) std::cout << "  change nothing\n";
}

void print_levels(const import::Report& report) {
  for (const import::LevelReport& level : report.levels)
    std::cout << level.folder << "  " << level.title << ": " << level.items
              << (level.items == 1 ? " item" : " items") << "\n";
}

void print_totals(const import::Report& report, size_t items, std::string_view what, bool dry_run) {
  // On a dry run nothing was written, and the list of actions has told the rest.
  if (dry_run) return;
  std::cout << items << " " << what << ": " << report.written << " files written, " << report.removed
            << " removed, " << report.unchanged << " unchanged, " << report.screens << " screens assembled\n";
}
