// DOS names over arbitrary bytes: a name either fails with a DOS error or comes out in a form
// that parses back to itself, with nothing that could climb out of the drive. The first byte
// splits the input into a name and a pattern for the wildcard match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/error.h"
#include "platform/dos/names.h"

namespace {

std::vector<std::string> cwd(char) { return {"TOLVACGA", "PLF"}; }

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = std::min<size_t>(data[0], size - 1);
  std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
  for (bool wildcards : {false, true}) {
    try {
      dos::names::Path p = dos::names::parse(name, 'C', cwd, wildcards);
      std::string full = dos::names::format(p);
      if (p.device.empty()) {
        for (const std::string& d : p.dirs) check(dos::names::canonical_component(d) == d);
        if (!p.last.empty()) check(dos::names::canonical_component(p.last, wildcards) == p.last);
        dos::names::Path again = dos::names::parse(full, 'C', cwd, wildcards);
        check(dos::names::format(again) == full);
      }
      check(full.find("..") == std::string::npos && full.find('/') == std::string::npos);
    } catch (const dos::Error&) {
    }
  }
  std::string_view a = name.substr(0, split), b = name.substr(split);
  if (dos::names::canonical_component(a) && dos::names::canonical_component(b, true))
    dos::names::matches(*dos::names::canonical_component(a), *dos::names::canonical_component(b, true));
  return 0;
}
