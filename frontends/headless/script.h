#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace headless {

// The time of day a headless run starts at when no --time is given: noon, in every runner,
// page, test and benchmark, so that a script sees the same clock wherever it plays.
inline constexpr int64_t kStartTimeOfDay_us = int64_t(12) * 3600 * 1'000'000;

enum class Op {
  key,             // key NAME [N]
  type,            // type TEXT
  click,           // click X Y [right]
  move,            // move X Y
  press,           // press X Y [right]: the button goes down there and stays down
  release,         // release [right]
  wait,            // wait DURATION
  idle,            // idle
  time,            // time HH:MM:SS[.hh]
  display,         // display cga|hercules
  screenshot,      // screenshot FILE (.png or .pbm)
  dump_video,      // dump-video FILE
  dump_text,       // dump-text FILE
  expect_text,     // expect-text ROW COL TEXT
  wait_text,       // wait-text ROW COL TEXT [TIMEOUT]
  expect_pixel,    // expect-pixel X Y 0|1
  expect_picture,  // expect-picture FILE.pbm
  quit,            // quit
};

// One script line. Only the fields its Op uses are set.
struct Command {
  Op op = Op::idle;
  int line = 0;        // 1-based line in the script
  std::string text;    // key name, typed text, file name or expected text
  int x = 0, y = 0;    // pointer or pixel position; row and column (from 1) for expect-text
  int count = 1;       // key repetitions
  bool right = false;  // click, press or release with the right button
  int value = 0;       // expected pixel
  int64_t duration_us = 0;
  int64_t time_of_day_us = 0;
};

struct Script {
  std::vector<Command> commands;
  int line_count = 0;
};

// A line the parser cannot read; the message names the line.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("script:" + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Names accepted by `key` besides a single printable character, spelled as scripts write them.
const std::vector<std::string_view>& key_names();

// Reads a script a line at a time, as the runner needs its commands, so a script from a pipe is
// carried out as it comes and one that never ends needs no more memory than one line.
// One command a line; a line whose first non-blank character is '#' is a comment, and blank
// lines are skipped. '#' anywhere else is an ordinary character, so `key #` and `type a#b` work.
// A line ends with LF, CR LF or CR alone; a UTF-8 byte order mark before the first line is
// skipped; Ctrl-Z ends the script, as it ends a DOS text file. A line longer than
// kMaxLineLength, a NUL character or a source that cannot be read is a ScriptError naming the line.
class ScriptReader {
 public:
  // Puts at most `size` bytes of the script into `buffer` and says how many: 0 at its end, -1
  // when it cannot be read. Asked again only once what it gave has been used.
  using Read = std::function<long(char* buffer, size_t size)>;

  explicit ScriptReader(Read read) : read_(std::move(read)) {}
  // A script held in memory, which outlives the reader.
  explicit ScriptReader(std::string_view text);
  // What was read but not yet taken lies in the reader itself.
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  // The next command; nullopt at the end of the script.
  std::optional<Command> next();
  // Lines read so far.
  int line_count() const { return line_; }

  static constexpr size_t kMaxLineLength = 4096;

 private:
  std::optional<std::string> next_line();
  int next_byte();
  int read_byte();

  Read read_;
  std::string_view block_;  // what the last read gave, not yet taken
  std::string buffer_;
  int line_ = 0;
  std::string pending_;  // bytes looked at for the byte order mark, not yet taken
  bool started_ = false;
  bool after_cr_ = false;
  bool ended_ = false;
};

// A host descriptor (a file, a pipe, a terminal) as a script's source, read as far as the
// commands are needed: a read takes what has come so far. The descriptor stays open.
ScriptReader::Read read_descriptor(int fd);

// A whole script read at once, for scripts held in memory.
Script parse_script(std::string_view text);
// Reads every line of a script and throws the first ScriptError, keeping nothing: a file can be
// checked whole before anything of it runs.
void check_script(ScriptReader::Read read);

// "HH:MM:SS" or "HH:MM:SS.hh" as microseconds since midnight; throws std::invalid_argument.
int64_t parse_time_of_day(std::string_view text);

// The words of each "#!" header line of a script, split as a command line is (quotes keep
// blanks): the options a scenario or the page starts the script's run with. An unclosed quote
// is a ScriptError naming the line.
std::vector<std::vector<std::string>> script_header(std::string_view text);

}  // namespace headless
