#pragma once
#include <filesystem>
#include <optional>

// Where tolva keeps the user's own copy of the installation and its printer output:
// $XDG_DATA_HOME/tolva, or ~/.local/share/tolva. Throws std::runtime_error when neither
// XDG_DATA_HOME nor HOME names an absolute folder.
std::filesystem::path user_data_folder();

// Where tolva and its import commands keep the user's settings: $XDG_CONFIG_HOME/tolva, or
// ~/.config/tolva; none when neither XDG_CONFIG_HOME nor HOME names an absolute folder.
std::optional<std::filesystem::path> user_config_folder();

// The built installation tree that a first start copies, found from tolva's own executable:
// PREFIX/share/tolva/install-tree for an installed bin/tolva, else install-tree beside it (a
// build folder). Nothing of the build's own place is kept in the executable.
std::filesystem::path installed_tree(const std::filesystem::path& executable);

// The drive C: folder inside `data_folder`. On first use it is made as a copy of the built
// installation tree `tree`; from then on it is the user's and is never copied over again, so
// the user's changes last. The copy is made under a temporary name and renamed when complete,
// so an interrupted first start leaves no half installation behind. Throws std::runtime_error
// with a clear message when the tree is missing or the copy fails.
std::filesystem::path ensure_installation(const std::filesystem::path& data_folder,
                                          const std::filesystem::path& tree);
