#pragma once

#include "platform/dos/program.h"

// Fills the table with every program built into tolva. A program stub in the installation
// names one of these entries.
void register_builtin_programs(dos::ProgramTable& programs);
