#pragma once
#include "platform/dos/program.h"

namespace host {

// HOSTLINK NAME COMMAND [ARGUMENTS]: writes a host link NAME (NAME.EXE unless NAME says .COM)
// into the current DOS directory, naming the host command COMMAND with its first arguments. It
// refuses a name that is not a DOS program name or is a device, and asks before it replaces a
// file. Exit code 0 when the link was written, 1 otherwise.
void register_program(dos::ProgramTable& programs);

}  // namespace host
