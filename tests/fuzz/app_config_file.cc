// tolva.toml over arbitrary bytes: the file reads, or it is refused with a message that names
// the file; a value that reads is one its option takes or refuses, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kFile = "/nonexistent/tolva-fuzz/tolva.toml";
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Options o;
    for (const GivenOption& g : read_config(text, kFile)) {
      try {
        g.spec->apply(o, g.value);
      } catch (const UsageError&) {
      }
    }
  } catch (const ConfigError& e) {
    if (std::string_view(e.what()).rfind(kFile + ":", 0) != 0) std::abort();
  }
  return 0;
}
