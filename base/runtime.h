#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/graphics.h"
#include "base/keyboard.h"
#include "base/numbers.h"
#include "base/screen.h"
#include "base/text_files.h"
#include "platform/dos/program.h"

namespace base {

// The runtime of one program start: its screen and text position, keyboard, open text files,
// the clock, tones and child commands. Failures throw dos::Error with their error number; the
// program's one catch at its top reads its error route (base/error_route.h).
class Runtime {
 public:
  explicit Runtime(const dos::ProgramStart& start);

  dos::Kernel& dos() { return dos_; }
  pc::Machine& machine() { return machine_; }
  Screen& screen() { return screen_; }
  Graphics& graphics() { return screen_.graphics(); }
  Keyboard& keyboard() { return keyboard_; }
  TextFiles& files() { return files_; }

  // The system clock: seconds since midnight, with hundredths.
  Number now() const;
  // A tone on the PC speaker; returns when it has been played.
  void tone(int frequency_hz, int64_t duration_us);
  // One system-timer tick (1/18.2 s), the unit tones are often given in.
  static constexpr int64_t kTick_us = 54925;

  // Runs the command through the command interpreter named by COMSPEC (\COMMAND.COM when it is
  // not set) as a child with the command line "/C " + command, and waits for it; an empty
  // command runs the interpreter interactively until EXIT. The screen is left as the child
  // leaves it. A command longer than 124 characters is an illegal function call (error 5); a
  // child that cannot be started fails with the kernel's error.
  void run_command(std::string_view command);
  static constexpr size_t kMaxCommand = 124;

  // Ends the program with exit code 0 (open files are closed first).
  [[noreturn]] void end_program();

 private:
  dos::Kernel& dos_;
  pc::Machine& machine_;
  Screen screen_;
  Keyboard keyboard_;
  TextFiles files_;
};

// A report that ends a program on the text screen: the lines in bright white on black, then a
// wait for a key.
void show_text_report(Runtime& rt, std::initializer_list<std::string> lines);

}  // namespace base
