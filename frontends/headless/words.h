#pragma once
#include "platform/host/spawn/command_words.h"

namespace headless {

// Option lines are split as host commands are.
using host::split_words;

}  // namespace headless
