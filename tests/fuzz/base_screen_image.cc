// The screen image loader's reading of a file: never more than the 16384 bytes of screen
// memory, and a short file is a failure, not a partial picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/screen_image.h"
#include "platform/dos/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto payload = base::screen_image_payload(std::span<const uint8_t>(data, size));
    if (payload.size() > 0x4000 || payload.size() + base::kScreenImageHeader > size) std::abort();
    if (payload.size() != base::screen_image_length(std::span<const uint8_t>(data, base::kScreenImageHeader)))
      std::abort();
  } catch (const dos::Error& e) {
    if (e.number() != 62) std::abort();
  }
  return 0;
}
