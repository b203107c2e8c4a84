#pragma once
// What the internal commands use of the running interpreter: its DOS, its standard handles and
// the keyboard.
#include <optional>
#include <string>
#include <string_view>

namespace dos {
class Kernel;
}
namespace pc {
class Machine;
}

namespace command {

class Console {
 public:
  Console(dos::Kernel& dos, pc::Machine& machine) : dos_(dos), machine_(machine) {}

  dos::Kernel& dos() { return dos_; }
  pc::Machine& machine() { return machine_; }

  // To standard output, where DOS's commands write their messages too.
  void print(std::string_view text);
  void print_line(std::string_view text);

  // One line from standard input without its end (the keyboard: echoed and edited, at most
  // kLineLimit characters); nullopt when the input has ended.
  std::optional<std::string> read_line();

  // Takes one key from standard input, as DOS's "press any key" does: from the keyboard BIOS
  // when that is the console, else one byte of the file or pipe (none at its end).
  void wait_for_key();

  // Looks for Ctrl-C, an idle point (pc::IdleKind::break_look) when no key is waiting, so that
  // the frontend can deliver keys (and a power-off) to a batch file that never waits.
  void look_at_keyboard();
  // Takes a Ctrl-C or Ctrl-Break waiting first in the keyboard buffer; other keys stay.
  bool take_break_key();

  // Asks until the answer is Y or N; no answer (the input ended) is no.
  bool ask_yes_no(std::string_view question);

  // Blanks the screen in its current mode and puts the cursor at the top left.
  void clear_screen();

 private:
  dos::Kernel& dos_;
  pc::Machine& machine_;
};

}  // namespace command
