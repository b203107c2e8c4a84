#pragma once
#include <filesystem>
#include <optional>

#include "platform/dos/kernel.h"

namespace host {

struct HostOptions {
  std::optional<std::filesystem::path> dosbox;  // unset: `dosbox` on the host's PATH
};

// What the kernel hands files to that are neither program stubs nor batch files: host links
// and host executables run on the text screen's terminal, DOS binaries in DOSBox.
dos::ForeignRunner foreign_runner(HostOptions options);

// The words of a host program's command line: the link's command, then the DOS command tail,
// each split as the printer command is. nullopt for an unclosed quote in the link.
std::optional<std::vector<std::string>> host_command(std::string_view link_command, std::string_view tail);

}  // namespace host
