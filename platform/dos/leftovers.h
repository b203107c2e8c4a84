#pragma once
#include <string>
#include <string_view>

// Hidden names for new content beside its target, where the host cannot keep it nameless or
// it must take the old file's name in one step: ".~tolva-PID-RANDOM", no 8.3 name, so DOS
// never sees them. The writer's process id in the name tells what a killed writer left from
// what a live one is still writing, so that a folder's leftovers can be removed with
// certainty when the kernel next reads it.
namespace dos::leftovers {

inline constexpr std::string_view kPrefix = ".~tolva-";

// A new hidden name, in use by this process until released.
std::string new_name();
void release(std::string_view name);

// True for a hidden name whose writer has ended: no process has its id, or it is this
// process and the name is none of those it has in use (an earlier process with the same id
// left it). Names without a process id (an older version's) are never counted.
bool left_by_ended_writer(std::string_view host_name);

}  // namespace dos::leftovers
