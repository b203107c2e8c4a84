#pragma once
// One copy of the built installation for a whole fuzzing run, removed at its end: whole-run
// targets start every input on it.
#include <filesystem>

#include "platform/os/temp_dir.h"

namespace fuzz {

// The folder that holds the copy as "c"; made on first use.
inline const std::filesystem::path& installation_copy(const char* prefix) {
  struct Copy {
    explicit Copy(const char* prefix) : dir(prefix) {
      std::filesystem::copy(TOLVA_TREE_DIR, dir.path() / "c", std::filesystem::copy_options::recursive);
    }
    os::TempDir dir;
  };
  static Copy copy(prefix);
  return copy.dir.path();
}

}  // namespace fuzz
