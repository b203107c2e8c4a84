#pragma once
#include <filesystem>

// Where tolva keeps the user's own copy of the installation and its printer output:
// $XDG_DATA_HOME/tolva, or ~/.local/share/tolva. Throws std::runtime_error when neither
// XDG_DATA_HOME nor HOME names an absolute folder.
std::filesystem::path user_data_folder();

// The drive C: folder inside `data_folder`. On first use it is made as a copy of the built
// installation tree `tree`; from then on it is the user's and is never copied over again, so
// the user's changes last. The copy is made under a temporary name and renamed when complete,
// so an interrupted first start leaves no half installation behind. Throws std::runtime_error
// with a clear message when the tree is missing or the copy fails.
std::filesystem::path ensure_installation(const std::filesystem::path& data_folder,
                                          const std::filesystem::path& tree);
