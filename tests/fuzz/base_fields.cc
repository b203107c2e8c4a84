// The field reading rule over arbitrary bytes: the first byte picks which kind of read each
// step makes, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/field_reader.h"
#include "platform/dos/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t plan = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto in = base::FieldReader::from_text(text);
  try {
    for (int step = 0; step < 100000 && !in.at_end(); ++step) {
      switch ((plan >> (2 * (step % 4))) & 3) {
        case 0:
          in.read_text();
          break;
        case 1:
          in.read_number();
          break;
        case 2:
          in.read_line();
          break;
        case 3:
          in.at_end();
          in.read_text();
          break;
      }
    }
  } catch (const dos::Error&) {
  }
  try {
    base::item_of_line(std::string(text));
  } catch (const dos::Error&) {
  }
  return 0;
}
