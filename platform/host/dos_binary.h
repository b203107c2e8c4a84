#pragma once
#include <filesystem>
#include <optional>

#include "platform/dos/program.h"

namespace host {

// Where DOSBox is: `configured` when set (tolva's --dosbox), else `dosbox` on the host's PATH;
// nullopt when there is none.
std::optional<std::filesystem::path> find_dosbox(const std::optional<std::filesystem::path>& configured);

// Runs the DOS binary `start.path` in DOSBox: a configuration of ours, in a temporary folder,
// mounts every drive of the machine at its host folder, makes the current drive and directory
// the machine's, runs the program with its tail and exits. The machine's screen says where the
// program runs and the machine waits until DOSBox ends. DOSBox reports no exit code: 0. Without
// DOSBox, or when it fails, a dos::Error says so.
int run_dos_binary(const dos::ProgramStart& start, const std::optional<std::filesystem::path>& dosbox);

}  // namespace host
