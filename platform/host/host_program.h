#pragma once
#include <string>
#include <vector>

#include "platform/dos/program.h"

namespace host {

// How long a host program's terminal must have been quiet, with none of its processes running,
// before the program counts as waiting for input.
constexpr int kQuiet_ms = 30;

// Runs `argv` (argv[0] looked up on the host's PATH unless it holds a '/'; or, given
// `executable`, the file of that descriptor, argv[0] naming it) on a pseudo-terminal shown on
// the machine's text screen, in the host folder of the current DOS directory (entered by the
// kernel's descriptor of it), with tolva's environment and TERM set for the terminal. Keys
// typed on the machine go to it; the machine waits on its terminal and the keyboard together.
// It has ended when its process has, though it may leave the terminal before. Returns its exit
// status as the DOS exit code; a program that cannot be started is a dos::Error naming it and
// why. A power-off ends its whole process group.
int run_host_program(const dos::ProgramStart& start, std::vector<std::string> argv, int executable = -1);

}  // namespace host
