// The headless script parser on arbitrary text: it either reads a script or names the bad line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontends/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    headless::Script script = headless::parse_script(text);
    for (const headless::Command& c : script.commands) {
      if (c.line < 1 || c.line > script.line_count) std::abort();
      if (c.op == headless::Op::key && (c.count < 1 || c.text.empty())) std::abort();
      if (c.duration_us < 0 || c.time_of_day_us < 0 || c.time_of_day_us >= int64_t(86400) * 1'000'000)
        std::abort();
    }
  } catch (const headless::ScriptError& e) {
    if (e.line() < 1) std::abort();
  }
  return 0;
}
