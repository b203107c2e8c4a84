#include "iconscan/icon_scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/error.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"

namespace iconscan {

namespace {

// One line of the catalogue: an 8.3 name and CR LF.
void write_line(dos::File& catalogue, std::string_view name) {
  std::array<char, 16> line;
  const size_t size = std::min(name.size(), line.size() - 2);
  std::copy_n(name.begin(), size, line.begin());
  line[size] = '\r';
  line[size + 1] = '\n';
  catalogue.write(std::string_view(line.data(), size + 2));
}

// A search that fails ends the list like one that finds nothing more.
template <class Step>
auto search_step(Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const dos::Error&) {
    return std::nullopt;
  }
}

}  // namespace

int IconScan::run() {
  try {
    write_catalogue();
  } catch (const dos::Error& failure) {
    report(failure);
    return failure.number();
  }
  return 0;
}

void IconScan::report(const dos::Error& failure) {
  try {
    dos_.print("Cannot write " + std::string(kCatalogue) + ": " + dos::Error::describe(failure.code()) +
               " (" + std::to_string(failure.number()) + ")\r\n");
  } catch (const dos::Error&) {
    // Standard output that fails as well leaves the exit code to tell.
  }
}

void IconScan::write_catalogue() {
  // It replaces the old one only when closed complete; left open by a failure, its new
  // content is given up.
  dos::File catalogue = dos::File::create(dos_, kCatalogue);
  dos::Search search;
  if (auto first = search_step(
          [&] { return dos_.find_first(kPattern, kAllAttributes, search, dos::SearchDetail::names); })) {
    write_line(catalogue, first->name);
    // The rest by name alone: a catalogue of thousands makes no entry for each.
    while (auto name = search_step([&] { return dos_.find_next_name(search); })) write_line(catalogue, *name);
  }
  catalogue.close();
}

void register_program(dos::ProgramTable& programs) {
  programs.add("iconscan", [](const dos::ProgramStart& start) { return std::make_unique<IconScan>(start); });
}

}  // namespace iconscan
