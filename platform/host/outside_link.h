#pragma once
#include <filesystem>
#include <optional>

namespace host {

// The first link found under `folder` (at any depth) that leads outside it, dangling ones
// included (a file created through one would land outside); nullopt when there is none. Links
// to folders are looked at, never walked into. DOSBox follows every link it meets, while the
// machine itself refuses these, so a drive that holds one is not handed to DOSBox.
std::optional<std::filesystem::path> find_link_leading_outside(const std::filesystem::path& folder);

}  // namespace host
