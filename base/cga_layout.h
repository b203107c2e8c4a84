#pragma once
#include "platform/pc/cga_layout.h"

// The programs of base/ name the layout as their own.
namespace base {
namespace cga = ::pc::cga;
}  // namespace base
