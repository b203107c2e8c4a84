// A DOS link's text over arbitrary bytes: it is refused with a message naming its line, or what
// it gives DOSBox holds only settings DOSBox has, each in its own section, and nothing that
// would break a line of DOSBox's configuration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/error.h"
#include "platform/host/dos_link.h"

namespace {

void check_line(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  host::DosLink link;
  try {
    link = host::read_dos_link(text, "GAME.EXE");
  } catch (const dos::Error& e) {
    if (!std::string_view(e.what()).starts_with("GAME.EXE, line ")) std::abort();
    return 0;
  }
  if (link.program.empty()) std::abort();
  check_line(link.program);
  check_line(link.arguments);
  check_line(link.folder);
  for (const std::string& line : link.autoexec) check_line(line);
  for (const host::DosLinkMount& m : link.mounts) {
    if (m.letter < 'A' || m.letter > 'Y' || m.names.empty()) std::abort();
    for (const std::string& n : m.names) check_line(n);
  }
  std::string_view settings = link.settings, section;
  while (!settings.empty()) {
    size_t end = settings.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    std::string_view line = settings.substr(0, end);
    settings.remove_prefix(end + 2);
    check_line(line);
    if (line.starts_with("[")) {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    std::optional<std::string_view> own = host::dosbox_section(line.substr(0, line.find('=')));
    if (!own || *own != section) std::abort();
  }
  return 0;
}
