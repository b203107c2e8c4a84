/*
 * Joins screen, keyboard and files to one machine and kernel, and gives programs the time, tones,
 * child commands and an orderly exit.
 */
#include "base/runtime.h"

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"
#include "platform/pc/speaker.h"
#include "platform/pc/timer.h"

namespace base {

Runtime::Runtime(const dos::ProgramStart& start)
    : dos_(start.dos),
      machine_(start.machine),
      screen_(machine_),
      keyboard_(machine_, screen_),
      files_(dos_) {}

// In single precision, times above 65536 seconds move in steps of 1/128 second.
Number Runtime::now() const { return Number(machine_.timer().seconds_since_midnight()); }

void Runtime::tone(int frequency_hz, int64_t duration_us) {
  machine_.speaker().play(frequency_hz, duration_us);
}

void Runtime::run_command(std::string_view command) {
  if (command.size() > kMaxCommand)
    throw dos::Error(dos::Err::illegal_function_call, "Command line too long");
  std::string interpreter = dos_.get_env("COMSPEC").value_or("\\COMMAND.COM");
  // value_or covers only an unset COMSPEC; one set to nothing needs this.
  if (interpreter.empty()) interpreter = "\\COMMAND.COM";
  std::string tail;
  // "DIR" gives the tail " /C DIR"; an empty command leaves out /C, so the interpreter starts
  // without a command to run.
  if (!command.empty()) {
    tail = " /C ";
    tail += command;
  }
  dos_.exec(interpreter, tail);
  // The command may have moved the cursor, so the screen takes its position from the BIOS again.
  screen_.sync_from_bios_cursor();
}

void Runtime::end_program() {
  files_.close_all();
  dos_.exit(0);
}

void show_text_report(Runtime& rt, std::initializer_list<std::string> lines) {
  constexpr int kBrightWhite = 15;
  Screen& s = rt.screen();
  s.set_text_mode();
  s.set_text_colours(kBrightWhite, 0);
  for (const std::string& line : lines) s.print(line, Eol::yes);
  // The key is taken and dropped, so the next reader does not see it.
  rt.keyboard().wait_key();
}

}  // namespace base
