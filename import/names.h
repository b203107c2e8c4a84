#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace import {

// The stem of an 8.3 name made from a program's identity: the last part of a reverse-domain
// ID ("org.gnome.Calculator" gives CALCULAT), letters and digits only, upper case, at most 8;
// "APP" when nothing is left.
std::string name_stem(std::string_view hint);

// Hands out unique names: a stem that is taken, or that DOS takes for a device, gets a number
// in its last places (CALCULAT, CALCULA2, ..., CALCUL10).
class NameTable {
 public:
  void take(std::string name);  // upper case
  bool taken(std::string_view name) const;
  std::string assign(std::string_view stem);

 private:
  std::set<std::string, std::less<>> taken_;
};

// The name of page `page` (from 1) of a level folder: the folder's own name on page 1, then
// its first letters with the page number (GAME, GAME2, ..., UTILIT10).
std::string page_folder(std::string_view folder, int page);

}  // namespace import
