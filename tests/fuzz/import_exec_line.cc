// A desktop entry's Exec value, as the import splits it and writes it into a host link: any
// bytes split without a fault, and the link's command gives back exactly the words split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/exec_line.h"
#include "platform/os/command_words.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view exec(reinterpret_cast<const char*>(data), size);
  const import::ExecFields fields{"icon name", "An app's \"name\"", "/a b/c.desktop"};
  std::optional<std::vector<std::string>> words = import::exec_words(exec, fields);
  if (!words) return 0;
  check(!words->empty() && !(*words)[0].empty());
  for (const std::string& w : *words)
    if (w.find_first_of("\r\n") != std::string::npos) return 0;  // the import skips these
  std::optional<std::vector<std::string>> back = os::split_words(import::link_command(*words));
  check(back && *back == *words);
  return 0;
}
