#pragma once
#include <cstdint>
#include <optional>

namespace dos {

// Failures the kernel makes on purpose, so that every program's handling of a bad disk can be
// tried. Counts start at power-on and run across all drives, each kind on its own; the first
// call is 1. A failing call acts as a real failure does: a write puts nothing more in the
// file (and a created file is then dropped at its close), a create makes no file, a rename
// leaves both names as they were.
struct FaultPlan {
  std::optional<uint64_t> write{};      // the Nth write to a file fails with Err::device_io_error
  std::optional<uint64_t> create{};     // the Nth create fails with Err::permission_denied
  std::optional<uint64_t> rename{};     // the Nth rename fails with Err::permission_denied
  std::optional<uint64_t> disk_full{};  // after this many bytes written to files, Err::disk_full

  bool empty() const { return !write && !create && !rename && !disk_full; }
};

// How far a run has come, for the plan's counts.
struct FaultCounts {
  uint64_t writes = 0;
  uint64_t creates = 0;
  uint64_t renames = 0;
  uint64_t bytes = 0;
};

}  // namespace dos
