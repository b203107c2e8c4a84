/*
 * Makes short DOS names from program identities and keeps them unique through a table of names in
 * use.
 */
#include "import/names.h"

#include <algorithm>
#include <cctype>

#include "base/name_checks.h"

namespace import {

std::string name_stem(std::string_view hint) {
  std::string_view id = hint;
  if (id.ends_with(".desktop")) id.remove_suffix(8);
  // Reverse-domain IDs say the most in their last part.
  if (size_t dots = size_t(std::count(id.begin(), id.end(), '.')); dots >= 2)
    id = id.substr(id.rfind('.') + 1);
  // An ID with a single dot stays whole and merely loses the dot: "my.tool" gives MYTOOL.
  std::string stem;
  for (char c : id) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      stem += char(std::toupper(static_cast<unsigned char>(c)));
    if (stem.size() == 8) break;
  }
  return stem.empty() ? "APP" : stem;
}

void NameTable::take(std::string name) { taken_.insert(std::move(name)); }

bool NameTable::taken(std::string_view name) const { return taken_.contains(name); }

std::string NameTable::assign(std::string_view stem) {
  std::string name(stem.substr(0, 8));
  // Each try cuts the stem afresh, not the previous name, so numbers do not pile up. A short stem
  // keeps its letters: GAME gives GAME2.
  for (int n = 2; taken(name) || base::is_device_name(name); ++n) {
    std::string number = std::to_string(n);
    name = std::string(stem.substr(0, 8 - number.size())) + number;
  }
  take(name);
  return name;
}

std::string page_folder(std::string_view folder, int page) {
  // Page 1 returns the folder's name uncut; the cut to 8 applies from page 2.
  if (page <= 1) return std::string(folder);
  std::string number = std::to_string(page);
  return std::string(folder.substr(0, 8 - number.size())) + number;
}

}  // namespace import
