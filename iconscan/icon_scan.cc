#include "iconscan/icon_scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"

namespace iconscan {

namespace {

// The catalogue being written. It replaces the old one only when closed complete; left open
// by a failure, its new content is given up.
class CatalogueFile {
 public:
  CatalogueFile(dos::Kernel& dos, std::string_view name) : dos_(dos), handle_(dos.create(name)) {}
  ~CatalogueFile() {
    if (handle_ < 0) return;
    try {
      dos_.abandon(handle_);
    } catch (const dos::Error&) {
    }
  }
  CatalogueFile(const CatalogueFile&) = delete;
  CatalogueFile& operator=(const CatalogueFile&) = delete;

  void write_line(std::string_view name) {
    std::array<char, 16> line;  // an 8.3 name and CR LF
    const size_t size = std::min(name.size(), line.size() - 2);
    std::copy_n(name.begin(), size, line.begin());
    line[size] = '\r';
    line[size + 1] = '\n';
    dos_.write(handle_, std::string_view(line.data(), size + 2));
  }
  void close() {
    const int handle = handle_;
    handle_ = -1;
    dos_.close(handle);
  }

 private:
  dos::Kernel& dos_;
  int handle_;
};

// A search that fails ends the list like one that finds nothing more.
template <class Step>
std::optional<dos::DirEntry> search_step(Step step) {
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
  CatalogueFile catalogue(dos_, kCatalogue);
  dos::Search search;
  for (auto entry = search_step(
           [&] { return dos_.find_first(kPattern, kAllAttributes, search, dos::SearchDetail::names); });
       entry; entry = search_step([&] { return dos_.find_next(search); }))
    catalogue.write_line(entry->name);
  catalogue.close();
}

void register_program(dos::ProgramTable& programs) {
  programs.add("iconscan", [](const dos::ProgramStart& start) { return std::make_unique<IconScan>(start); });
}

}  // namespace iconscan
