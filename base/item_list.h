#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/field_reader.h"
#include "base/numbers.h"

namespace dos {
class Kernel;
}

namespace base {

// The item list of a menu level: a count and the PLF names, in memory a table of 50 entries
// (entry k at index k - 1; an empty text is a free entry).
struct ItemList {
  static constexpr int kCapacity = 50;
  static constexpr int kMaxSaved = 45;

  Number count = 0;  // as read: a fractional count bounds the entries read
  std::array<std::string, kCapacity> entries;

  // Entries that were read: those k with 1 <= k <= count.
  int loaded() const;
  std::string& entry(int k) { return entries.at(size_t(k - 1)); }
  const std::string& entry(int k) const { return entries.at(size_t(k - 1)); }
};

inline constexpr std::string_view kItemListFile = "tolvafls.dat";

// Reads the count, then entries 1 to count. A count above 50 cannot be held by the table and is
// an item-list failure (error 9, subscript out of range); fewer names than the count fail with
// error 62.
ItemList read_item_list(dos::Kernel& dos, std::string_view name = kItemListFile);
ItemList parse_item_list(FieldReader& in);

// The save rule: the count is the number of entries before the first empty one among 1 to 45
// (45 when none of them is empty); the file holds the count in the console number format and
// then those entries, one a line. A name that would read back differently (a comma, a leading
// double quote, blanks at either end, a line break) is refused with error 5 before anything is
// written.
void save_item_list(dos::Kernel& dos, const ItemList& list, std::string_view name = kItemListFile);
// True when the list can hold the name: it reads back as itself (see save_item_list).
bool item_name_fits(std::string_view name);
std::string item_list_text(const ItemList& list);
int saved_count(const ItemList& list);

}  // namespace base
