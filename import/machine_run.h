#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace import {

// Runs the system's own programs on drive C: at `root` as a user would, in tolva's headless
// runner: for each level folder, the screen updater started there and told GO; then, when
// asked, the icon catalogue builder. Throws std::runtime_error with tolva's own message when
// the run fails.
void run_on_machine(const std::filesystem::path& tolva, const std::filesystem::path& root,
                    const std::vector<std::string>& level_folders, bool icon_catalogue);

}  // namespace import
