#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "import/writer.h"

namespace import {

// The program a folder of a DOS program starts with, from the names of its files (upper case,
// 8.3): an .EXE, .COM or .BAT that is neither a setup program nor a known helper, the one whose
// name is closest to the folder's (the longest common start, then the fewest changes; of one
// name, .COM before .EXE before .BAT, as DOS looks). nullopt when there is none, or two are
// equally close.
std::optional<std::string> pick_main_program(const std::vector<std::string>& names, std::string_view folder);

// The setup program among the names (SETUP before SETSOUND, SOUND, INSTALL, ...), if any.
std::optional<std::string> pick_setup_program(const std::vector<std::string>& names);

// What an import of a DOS folder found beyond its items.
struct DosFolderSkipped {
  std::vector<std::string> not_dos_names;  // sub-folders whose names are no DOS names
  std::vector<std::string> undecided;      // sub-folders that open at the prompt
};

// The folder `host_folder`, drive `letter` of the machine, as the collection `tolva import dos`
// writes: for each sub-folder a DOS link to its program (or a batch file that opens the folder
// at the prompt when none can be picked), a second item for a setup program beside it, disc
// and floppy images mounted by the link (on letters `taken` does not hold), the folder's own
// .ICO as the icon, else one of ours; all on one level of their own.
Collection dos_collection(const std::filesystem::path& host_folder, char letter, const std::set<char>& taken,
                          DosFolderSkipped& skipped);

}  // namespace import
