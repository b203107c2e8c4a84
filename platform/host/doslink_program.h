#pragma once
#include "platform/dos/program.h"

namespace host {

// DOSLINK NAME PROGRAM [SETTING=VALUE]...: writes a DOS link NAME (NAME.EXE unless NAME says
// .COM) into the current DOS directory, naming the DOS program PROGRAM (by its full name) and
// its DOSBox settings, one a line. HOSTLINK's rules for the name; a setting a DOS link may not
// hold is refused before anything is written. Exit code 0 when the link was written, 1 otherwise.
void register_doslink_program(dos::ProgramTable& programs);

}  // namespace host
