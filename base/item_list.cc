/*
 * Joins the item list format to DOS files; saving builds the whole text before the file is
 * written.
 */
#include "base/item_list.h"

#include "base/whole_file.h"

namespace base {

ItemList read_item_list(dos::Kernel& dos, std::string_view name) {
  ReadFile file(dos, name);
  FieldReader in = file.fields();
  return parse_item_list(in);
}

void save_item_list(dos::Kernel& dos, const ItemList& list, std::string_view name) {
  write_whole_file(dos, name, item_list_text(list));
}

}  // namespace base
