#pragma once
// The kernel's descriptors are closed by the same small owner that process spawning uses.
#include "platform/host/spawn/unique_fd.h"

namespace dos {
using UniqueFd = host::UniqueFd;
}  // namespace dos
