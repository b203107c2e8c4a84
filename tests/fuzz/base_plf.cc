// The PLF readers over arbitrary bytes; a record read whole writes back to a line that reads
// as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/plf.h"
#include "platform/dos/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto in = base::FieldReader::from_text(text);
    base::parse_plf_first_eight(in);
  } catch (const dos::Error&) {
  }
  try {
    auto in = base::FieldReader::from_text(text);
    base::parse_plf_any(in);
  } catch (const dos::Error&) {
  }
  base::PlfRecord record;
  try {
    auto in = base::FieldReader::from_text(text);
    record = base::parse_plf_v2(in);
  } catch (const dos::Error&) {
    return 0;
  }
  std::string line;
  try {
    line = base::plf_line(record);
  } catch (const dos::Error& e) {
    if (e.number() != 5) std::abort();
    return 0;
  }
  auto again = base::FieldReader::from_text(line);
  if (base::parse_plf_v2(again) != record || !again.at_end()) std::abort();
  return 0;
}
