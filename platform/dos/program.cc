/*
 * Keeps program factories by exact name; adding a name again replaces its factory, and an unknown
 * name gives null.
 */
#include "platform/dos/program.h"

namespace dos {

void ProgramTable::add(std::string name, ProgramFactory factory) {
  programs_[std::move(name)] = std::move(factory);
}

const ProgramFactory* ProgramTable::find(std::string_view name) const {
  auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : &it->second;
}

}  // namespace dos
