// The item list reader over arbitrary bytes: never more than the table holds, and a list the
// save rule accepts reads back with the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/item_list.h"
#include "platform/dos/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::ItemList list;
  try {
    auto in = base::FieldReader::from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    list = base::parse_item_list(in);
  } catch (const dos::Error&) {
    return 0;
  }
  if (list.loaded() < 0 || list.loaded() > base::ItemList::kCapacity) std::abort();
  std::string text;
  try {
    text = base::item_list_text(list);
  } catch (const dos::Error& e) {
    if (e.number() != 5) std::abort();
    return 0;
  }
  auto in = base::FieldReader::from_text(text);
  base::ItemList again = base::parse_item_list(in);
  int count = base::saved_count(list);
  if (again.loaded() != count) std::abort();
  for (int k = 1; k <= count; ++k)
    if (again.entry(k) != list.entry(k)) std::abort();
  return 0;
}
