// The icon file reader over arbitrary bytes: it either reads all 1000 numbers or fails with a
// DOS error number, and never reads past what it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/dos/error.h"
#include "screenbuild/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  screenbuild::IconPixels pixels;
  auto in = base::FieldReader::from_text(text);
  try {
    screenbuild::parse_icon_file(in, pixels);
  } catch (const dos::Error& e) {
    // Too few numbers, a number too large, a field too long.
    if (e.number() != 62 && e.number() != 6 && e.number() != 14) std::abort();
    return 0;
  }
  for (int c = 1; c <= screenbuild::IconPixels::kColumns; ++c)
    for (int r = 1; r <= screenbuild::IconPixels::kRows; ++r)
      if (pixels.at(c, r) != pixels.at(c, r)) std::abort();  // no NaN comes out of a number field
  return 0;
}
