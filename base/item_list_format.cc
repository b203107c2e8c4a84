#include <cmath>

#include "base/item_list.h"
#include "platform/dos/error.h"

namespace base {

int ItemList::loaded() const {
  if (!(count >= 1)) return 0;
  return int(std::min<Number>(std::floor(count), Number(kCapacity)));
}

ItemList parse_item_list(FieldReader& in) {
  ItemList list;
  list.count = in.read_number();
  // The table has 50 entries; a count beyond them cannot be held.
  if (list.count >= ItemList::kCapacity + 1)
    throw dos::Error(dos::Err::subscript_out_of_range, "Item list too long");
  for (int k = 1; k <= list.loaded(); ++k) list.entry(k) = in.read_text();
  return list;
}

int saved_count(const ItemList& list) {
  for (int k = 1; k <= ItemList::kMaxSaved; ++k)
    if (list.entry(k).empty()) return k - 1;
  return ItemList::kMaxSaved;
}

// A name is read back by the field reading rule as an unquoted text field.
bool item_name_fits(std::string_view name) {
  return !name.empty() && name.find_first_of(",\r\n\x1A") == std::string_view::npos && name.front() != '"' &&
         name.front() != ' ' && name.back() != ' ';
}

namespace {

void check_name(const std::string& name) {
  if (!item_name_fits(name))
    throw dos::Error(dos::Err::illegal_function_call, "Item name cannot be stored: " + name);
}

}  // namespace

std::string item_list_text(const ItemList& list) {
  int count = saved_count(list);
  std::string text = console_number(Number(count)) + "\r\n";
  for (int k = 1; k <= count; ++k) {
    check_name(list.entry(k));
    text += list.entry(k);
    text += "\r\n";
  }
  return text;
}

}  // namespace base
