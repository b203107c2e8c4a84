#pragma once
#include <string>
#include <vector>

#include "import/desktop_entries.h"
#include "import/writer.h"

namespace import {

// Entries GIO listed that the import could not take, by why.
struct AppsSkipped {
  int hidden = 0, not_shown = 0, program_missing = 0, unreadable = 0;
};

// The host's applications as the collection the writer brings in: a host link per entry (its
// Exec words, in its Path= folder), its name in code page 437, its own icon dithered (or one
// of ours), a level per main category.
Collection apps_collection(const EntryScan& scan, AppsSkipped& skipped);

// The description of an application: its name in code page 437 (the nearest character, or a
// visible stand-in), cut to the 33 characters a description holds, no double quotes.
std::string description_of(std::string_view utf8_name);

// The icon of an entry without one, or whose icon cannot be read: a window of ours with the
// first letters of the entry's name.
base::IconBits fallback_icon(std::string_view description);

// The main category of an entry's Categories value by the menu rules (Audio and Video count as
// AudioVideo), "Other" when it names none.
std::string main_category(std::string_view categories);

}  // namespace import
