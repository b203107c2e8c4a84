// The graphics driver file reader over arbitrary bytes: a file it accepts has a driver line
// and at least one mode, no two modes with one number, and stays within the size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/bgi/driver_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = bgi::parse_driver_file({data, size});
  if (!file) return 0;
  if (size > bgi::kMaxDriverFileBytes || file->modes.empty() || file->display.empty()) std::abort();
  std::set<int> numbers;
  for (const bgi::DriverMode& m : file->modes)
    if (!numbers.insert(m.number).second || file->mode(m.number) == nullptr) std::abort();
  return 0;
}
