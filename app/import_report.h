#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/writer.h"

// What `tolva import apps` and `tolva import dos` print and how they fail, in one place, so
// the two say the same things the same way.

// Writes the collection onto the drive; on failure says why on standard error and gives the
// exit status (2 for a drive that is not an installation, 1 otherwise).
std::variant<import::Report, int> write_or_say(const std::filesystem::path& drive,
                                               const import::Collection& collection,
                                               const import::WriteOptions& options);

// A dry run's list of what it would do: `first` (the caller's own steps), then the writer's.
void print_dry_run(const import::Report& report, const std::vector<std::string>& first = {});

// One line for each menu level written.
void print_levels(const import::Report& report);

// The closing count: "N <what>: ... files written, ..."; nothing on a dry run.
void print_totals(const import::Report& report, size_t items, std::string_view what, bool dry_run);
