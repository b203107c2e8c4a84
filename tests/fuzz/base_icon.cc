// Icon files to base::icon_of_file_text, as the icon editor's Load reads them: a text is an icon
// or not, never a failure, and an icon writes back to the installation's form, which reads back
// to the same icon and is written the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<base::Icon> icon = base::icon_of_file_text(text);
  if (!icon) return 0;
  const std::string written = base::icon_file_text(*icon);
  if (written.size() != 50u * 41) std::abort();
  const std::optional<base::Icon> again = base::icon_of_file_text(written);
  if (!again || !(*again == *icon) || base::icon_file_text(*again) != written) std::abort();
  return 0;
}
