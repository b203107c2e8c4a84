#pragma once
// The command interpreter that COMSPEC names (COMMAND.COM's stub runs it).
//   /C TEXT  runs one command line (and the batch files it starts) and ends
//   /P       the primary interpreter: runs C:\TOLVACGA\TOLVA.BAT first, as AUTOEXEC.BAT runs
//            at start, then prompts; EXIT there powers the machine off
//   neither  prompts until EXIT
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command/batch_reader.h"
#include "platform/command/command_line.h"
#include "platform/command/console.h"
#include "platform/dos/program.h"

namespace command {

class Interpreter : public dos::Program {
 public:
  explicit Interpreter(const dos::ProgramStart& start);
  int run() override;

 private:
  // A FOR being run: the items still to come. It belongs to the batch file that runs it (or to
  // the line outside any), so a CALL from it runs to its end before the next item.
  struct ForLoop {
    std::string variable;  // "%X"
    std::string command;
    std::vector<std::string> items;
    size_t next = 0;
  };
  // A batch file being run: where its next line starts and its parameters.
  struct Batch {
    std::string file;               // full DOS name
    std::vector<std::string> args;  // %0 first
    size_t shift = 0;
    uint64_t offset = 0;
    uint64_t serial = 0;  // tells a batch file from the one that took its place
    // The bytes from block_at as they were read last, good while the kernel's change stamp
    // stays at block_stamp.
    std::string block;
    uint64_t block_at = 0;
    uint64_t block_stamp = 0;
    bool block_valid = false;
    bool block_ends_file = false;
    bool echo_of_caller = true;   // ECHO as it was where this one was started, back at its end
    std::optional<ForLoop> loop;  // its FOR, when one is under way
  };
  // An internal command: one row of the table in interpreter.cc. Its action takes the text
  // after its name, untouched ("\\tolvacga" for "cd\\tolvacga").
  struct InternalCommand {
    std::string_view name;
    NameEnd name_end = NameEnd::word;
    bool opens_files = true;  // false: the line's redirections are not made (REM)
    void (Interpreter::*run)(std::string_view args) = nullptr;
  };
  static const InternalCommand* internal_command(const CommandWord& typed);

  void run_batches();
  void prompt_loop();
  void execute(std::string_view line, bool from_batch);
  void run_redirected(std::string_view text);
  void run_pipeline(const std::vector<std::string>& parts);
  void dispatch(const CommandWord& word);
  void run_program(const CommandWord& word, bool call);
  void start_batch(const std::string& file, const std::string& typed, std::string_view tail, bool call);
  void end_batch();
  std::optional<ForLoop>& current_loop();
  void continue_loop();
  void leave();
  void report(const std::string& message);

  std::optional<std::string> find_program(std::string_view name);
  std::optional<BatchLine> read_batch(Batch& batch, uint64_t offset);
  std::string prompt_text();
  std::string parameter(int n) const;

  // The internal commands that act on the interpreter itself.
  void echo_command(std::string_view args);
  void call_command(std::string_view args);
  void exit_command(std::string_view args);
  void goto_command(std::string_view args);
  void shift_command(std::string_view args);
  void if_command(std::string_view args);
  void for_command(std::string_view args);
  void rem_command(std::string_view /*args*/) {}
  // The rest, from internal_commands.h.
  template <void (*F)(Console&, std::string_view)>
  void plain(std::string_view args) {
    F(console_, args);
  }

  dos::Kernel& dos_;
  pc::Machine& machine_;
  std::string tail_;
  Console console_;
  std::vector<Batch> batches_;  // the innermost (the one running) last
  bool echo_ = true;
  std::optional<ForLoop> loop_outside_batches_;
  uint64_t batches_started_ = 0;
  bool primary_ = false;
  bool leaving_ = false;
  bool blank_line_due_ = false;  // a command ran: the next prompt comes after an empty line
  int lines_since_look_ = 0;
  bool in_for_ = false;
  int exit_code_ = 0;
};

void register_program(dos::ProgramTable& programs);

}  // namespace command
