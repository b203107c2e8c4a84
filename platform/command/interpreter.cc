#include "platform/command/interpreter.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/command/file_names.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/command/prompt.h"
#include "platform/command/redirection.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"

namespace command {

namespace {

constexpr const char* kStartingBatch = "C:\\TOLVACGA\\TOLVA.BAT";
// CALL nests; a batch file that calls itself without end would otherwise eat all memory.
constexpr size_t kMaxBatchNesting = 1000;
// A batch file that loops would never reach an idle point when the programs it runs do not
// look at the keyboard (or it runs none), and then nothing could stop it and no time would
// pass; every so many lines it looks at the keyboard, as DOS checks for Ctrl-C.
constexpr int kLinesBetweenKeyboardLooks = 100;
// How much of a batch file is read at once: many lines, little memory even 1000 CALLs deep.
constexpr size_t kBatchBlock = 4096;

bool is_program_extension(std::string_view ext) { return ext == "COM" || ext == "EXE" || ext == "BAT"; }

// The first word of `text` (skipping delimiters) and what follows it.
std::pair<std::string, std::string_view> first_word(std::string_view text) {
  text = skip_delimiters(text);
  size_t end = 0;
  while (end < text.size() && !is_delimiter(text[end])) ++end;
  // The rest is a view into the caller's text and is valid only as long as that text; the word is
  // a copy.
  return {std::string(text.substr(0, end)), text.substr(end)};
}

}  // namespace

Interpreter::Interpreter(const dos::ProgramStart& start)
    : dos_(start.dos), machine_(start.machine), tail_(start.tail), console_(start.dos, start.machine) {}

const Interpreter::InternalCommand* Interpreter::internal_command(const CommandWord& typed) {
  using enum NameEnd;
  // Every internal command, one row each: a new command is a row and its action.
  static const InternalCommand table[] = {
      {"CALL", word, true, &Interpreter::call_command},
      {"CD", word, true, &Interpreter::plain<chdir_command>},
      {"CHDIR", word, true, &Interpreter::plain<chdir_command>},
      {"CLS", word, true, &Interpreter::plain<cls_command>},
      {"COPY", word, true, &Interpreter::plain<copy_command>},
      {"DEL", word, true, &Interpreter::plain<del_command>},
      {"DIR", word, true, &Interpreter::plain<dir_command>},
      {"ECHO", text, true, &Interpreter::echo_command},
      {"ERASE", word, true, &Interpreter::plain<del_command>},
      {"EXIT", word, true, &Interpreter::exit_command},
      {"FOR", word, true, &Interpreter::for_command},
      {"GOTO", word, true, &Interpreter::goto_command},
      {"IF", word, true, &Interpreter::if_command},
      {"MD", word, true, &Interpreter::plain<mkdir_command>},
      {"MKDIR", word, true, &Interpreter::plain<mkdir_command>},
      {"PATH", word, true, &Interpreter::plain<path_command>},
      {"PAUSE", word, true, &Interpreter::plain<pause_command>},
      {"PROMPT", word, true, &Interpreter::plain<prompt_command>},
      {"RD", word, true, &Interpreter::plain<rmdir_command>},
      {"REM", word, false, &Interpreter::rem_command},
      {"REN", word, true, &Interpreter::plain<ren_command>},
      {"RENAME", word, true, &Interpreter::plain<ren_command>},
      {"RMDIR", word, true, &Interpreter::plain<rmdir_command>},
      {"SET", word, true, &Interpreter::plain<set_command>},
      {"SHIFT", word, true, &Interpreter::shift_command},
      {"TYPE", word, true, &Interpreter::plain<type_command>},
      {"VER", word, true, &Interpreter::plain<ver_command>},
  };
  for (const InternalCommand& command : table)
    if (command.name == typed.name) return names_internal(typed, command.name_end) ? &command : nullptr;
  return nullptr;
}

int Interpreter::run() {
  // COMMAND [path] [/E:size] [/P] [/C text]: /C takes the rest of the line.
  std::string_view t = tail_;
  std::optional<std::string> one_line;
  // A word that is no known switch, such as a path, is skipped. A slash also ends a word: in "/P/C
  // dir" the first pass sets primary_ and stops before "/C", and the second takes "dir".
  while (!t.empty()) {
    t = skip_delimiters(t);
    if (t.size() >= 2 && t[0] == '/' && (t[1] == 'C' || t[1] == 'c')) {
      one_line = std::string(skip_delimiters(t.substr(2)));
      break;
    }
    if (t.size() >= 2 && t[0] == '/' && (t[1] == 'P' || t[1] == 'p')) primary_ = true;
    size_t end = 1;
    while (end < t.size() && !is_delimiter(t[end]) && t[end] != '/') ++end;
    t.remove_prefix(std::min(end, t.size()));
  }

  if (one_line) {
    // With /C this is not the primary shell, even after /P, so an EXIT in the line does not switch
    // the machine off.
    primary_ = false;
    execute(*one_line, false);
    // The line may have named a batch file, which execute only puts on the stack; this call runs
    // it.
    run_batches();
    return exit_code_;
  }
  if (primary_) {
    try {
      if (dos_.exists(kStartingBatch) && !is_directory(dos_, kStartingBatch))
        start_batch(dos_.full_name(kStartingBatch), kStartingBatch, "", false);
    } catch (const dos::Error&) {
    }
    run_batches();
  }
  prompt_loop();
  return exit_code_;
}

void Interpreter::prompt_loop() {
  while (!leaving_) {
    if (echo_) {
      try {
        // Set by execute for a line that held a command, so pressing Enter on an empty line shows
        // the next prompt without a gap.
        if (blank_line_due_) console_.print("\r\n");
        console_.print(prompt_text());
      } catch (const dos::Error&) {
      }
    }
    blank_line_due_ = false;
    std::optional<std::string> line;
    try {
      line = console_.read_line();
    } catch (const dos::Error&) {
    }
    if (!line) {
      // Input that has ended can give no EXIT; waiting for one would hang the machine.
      leave();
      return;
    }
    // The keyboard echoes what is typed; lines read from a file are shown as they come.
    try {
      if (echo_ && !dos_.is_device(dos::kStdin)) console_.print_line(*line);
    } catch (const dos::Error&) {
    }
    execute(*line, false);
    run_batches();
  }
}

void Interpreter::run_batches() {
  while ((!batches_.empty() || loop_outside_batches_) && !leaving_) {
    if (++lines_since_look_ >= kLinesBetweenKeyboardLooks) {
      lines_since_look_ = 0;
      console_.look_at_keyboard();
    }
    if (console_.take_break_key()) {
      report("^C");
      if (console_.ask_yes_no(msg::kTerminateBatch)) {
        if (!batches_.empty()) echo_ = batches_.front().echo_of_caller;
        batches_.clear();
        loop_outside_batches_.reset();
        break;
      }
    }
    if (current_loop()) {
      continue_loop();
      continue;
    }
    Batch& batch = batches_.back();
    std::optional<BatchLine> line;
    try {
      line = read_batch(batch, batch.offset);
    } catch (const dos::Error&) {
      report(std::string(msg::kBatchFileMissing));
      end_batch();
      continue;
    }
    if (!line) {
      end_batch();
      continue;
    }
    batch.offset = line->next;
    execute(line->text, true);
  }
}

std::optional<BatchLine> Interpreter::read_batch(Batch& batch, uint64_t offset) {
  // DOS reads a batch file afresh for every line, so that one changed while it runs is read as
  // it is now. The block read last stands for the file for as long as nothing can have changed
  // it; a line that runs past the block, or any change, reads the file again.
  if (batch.block_stamp != dos_.change_stamp()) batch.block_valid = false;
  std::optional<dos::File> file;
  auto read_at = [&](uint64_t at, std::span<uint8_t> out) -> size_t {
    uint64_t block_end = batch.block_at + batch.block.size();
    bool inside = batch.block_valid && at >= batch.block_at &&
                  (at < block_end || (at == block_end && batch.block_ends_file));
    if (!inside) {
      if (!file) file = dos::File::open(dos_, batch.file, dos::Access::read);
      file->seek(int64_t(at), dos::Whence::start);
      batch.block.resize(kBatchBlock);
      size_t n = file->read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(batch.block.data()), kBatchBlock));
      batch.block.resize(n);
      batch.block_at = at;
      batch.block_ends_file = n < kBatchBlock;  // the kernel fills a read from a file unless it ends
      batch.block_stamp = dos_.change_stamp();
      batch.block_valid = true;
    }
    size_t from = size_t(at - batch.block_at);
    size_t n = std::min(out.size(), batch.block.size() - from);
    std::copy_n(batch.block.data() + from, n, reinterpret_cast<char*>(out.data()));
    return n;
  };
  std::optional<BatchLine> line = read_batch_line(read_at, offset);
  if (file) file->close();
  return line;
}

void Interpreter::execute(std::string_view line, bool from_batch) {
  std::string text;
  // Only batch lines have parameters and environment names filled in; a line typed at the prompt
  // keeps its percent signs.
  if (from_batch) {
    text = expand_batch_line(
        line, [this](int n) { return parameter(n); },
        [this](std::string_view name) { return dos_.get_env(name); });
  } else {
    text = std::string(line);
  }
  std::string_view view = skip_delimiters(text);
  if (from_batch && !view.empty() && view.front() == ':') return;  // a label
  bool silent = !view.empty() && view.front() == '@';
  if (silent) view = skip_delimiters(view.substr(1));
  if (view.empty()) return;

  try {
    if (from_batch && echo_ && !silent) console_.print("\r\n" + prompt_text() + std::string(view) + "\r\n");
  } catch (const dos::Error&) {
  }
  blank_line_due_ = true;
  machine_.trace("command " + std::string(view));
  try {
    std::vector<std::string> parts = split_pipes(view);
    if (parts.size() > 1)
      run_pipeline(parts);
    else
      run_redirected(view);
  } catch (const dos::Error& e) {
    // Errors stop here so that a failed command ends its own line and not the interpreter or the
    // batch file.
    report(msg::for_error(e));
  } catch (const std::exception& e) {
    report(e.what());
  }
}

void Interpreter::run_redirected(std::string_view text) {
  RedirectedLine line = take_redirections(text);
  if (!line.valid) {
    report(std::string(msg::kSyntaxError));
    return;
  }
  CommandWord word = split_command(line.text);
  const InternalCommand* internal = internal_command(word);
  if (internal && !internal->opens_files) return;  // a remark opens no file
  if (word.program.empty() && !word.drive && trim(word.tail).empty()) return;

  if (names_unknown_drive(dos_, line.redirection.input) ||
      names_unknown_drive(dos_, line.redirection.output)) {
    report(std::string(msg::kInvalidDrive));
    return;
  }
  RedirectionScope scope(dos_, line.redirection);
  if (scope.failure) {
    if (!scope.failed_output)
      report(std::string(msg::kFileNotFound));
    else if (scope.failure->code() == dos::Err::disk_full)
      report(std::string(msg::kInsufficientDisk));
    else if (scope.failure->code() == dos::Err::permission_denied)
      report(std::string(msg::kAccessDenied));
    else
      report(std::string(msg::kFileCreationError));
    return;
  }
  try {
    dispatch(word);
  } catch (const dos::Error& e) {
    // Said where the command's own output goes, as DOS's messages are.
    report(msg::for_error(e));
  }
  try {
    scope.finish();
  } catch (const dos::Error& e) {
    report(msg::for_error(e));
  }
}

void Interpreter::run_pipeline(const std::vector<std::string>& parts) {
  // DOS passes what one command writes to the next through files in the root of the
  // current drive, and so does this; names in use (by a pipe around this one) are skipped.
  std::string root = std::string(1, dos_.current_drive()) + ":\\";
  std::vector<std::string> files;
  // Three commands need two files. Names are only chosen here, not created, and at most 99 are
  // tried.
  for (int n = 1; files.size() + 1 < parts.size() && n < 100; ++n) {
    std::string name = root + "PIPE" + std::to_string(n) + ".$$$";
    if (!dos_.exists(name)) files.push_back(name);
  }
  if (files.size() + 1 < parts.size()) {
    report(std::string(msg::kFileCreationError));
    return;
  }
  // The commands run in turn, not side by side, and EXIT in one of them stops the rest.
  for (size_t i = 0; i < parts.size() && !leaving_; ++i) {
    std::string segment = parts[i];
    // The pipe's own redirections come first, so that any the command names itself win.
    std::string redirect;
    if (i > 0) redirect += "<" + files[i - 1];
    if (i + 1 < parts.size()) redirect += ">" + files[i];
    RedirectedLine own = take_redirections(segment);
    if (!own.valid) {
      report(std::string(msg::kSyntaxError));
      break;
    }
    std::string line = own.text + redirect;
    if (!own.redirection.input.empty()) line += "<" + own.redirection.input;
    if (!own.redirection.output.empty())
      line += (own.redirection.append ? ">>" : ">") + own.redirection.output;
    run_redirected(line);
    // The file just read is of no more use; removing it now frees its space before the next
    // command writes.
    if (i > 0) {
      try {
        dos_.remove(files[i - 1]);
      } catch (const dos::Error&) {
      }
    }
  }
  for (const std::string& f : files) {
    try {
      if (dos_.exists(f)) dos_.remove(f);
    } catch (const dos::Error&) {
    }
  }
}

void Interpreter::dispatch(const CommandWord& word) {
  if (word.drive) {
    change_drive(console_, *word.drive);
    return;
  }
  if (const InternalCommand* internal = internal_command(word)) {
    (this->*(internal->run))(word.after_name);
    return;
  }
  run_program(word, false);
}

// Builds the possible file names and the directories to look in, then tries them with the
// directories as the outer loop: X.BAT in the current directory wins over X.COM further along
// PATH.
std::optional<std::string> Interpreter::find_program(std::string_view name) {
  if (name.empty() || has_wildcards(name)) return std::nullopt;
  NameParts parts = split_last(name);
  if (parts.last.empty()) return std::nullopt;
  std::vector<std::string> candidates;
  size_t dot = parts.last.find('.');
  if (dot != std::string::npos) {
    // With another extension nothing is tried, so "NOTES.TXT" is a bad command even if the file
    // exists.
    if (!is_program_extension(upper(parts.last.substr(dot + 1)))) return std::nullopt;
    candidates.push_back(parts.last);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) candidates.push_back(parts.last + ext);
  }
  std::vector<std::string> dirs;
  if (!parts.directory.empty()) {
    dirs.push_back(parts.directory);
  } else {
    dirs.push_back("");
    std::string path = dos_.get_env("PATH").value_or("");
    size_t start = 0;
    // The <= lets the last item be handled and then ends the loop: for "C:\DOS;D:", of 9
    // characters, start goes 0, 7, 10.
    while (start <= path.size()) {
      size_t end = path.find(';', start);
      if (end == std::string::npos) end = path.size();
      std::string dir(trim(std::string_view(path).substr(start, end - start)));
      if (!dir.empty()) {
        // A directory ending in a colon stays as it is: "D:" means the current directory of that
        // drive, while "D:\" would be its root.
        if (dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
        dirs.push_back(dir);
      }
      start = end + 1;
    }
  }
  for (const std::string& dir : dirs) {
    for (const std::string& c : candidates) {
      std::string candidate = dir + c;
      try {
        if (dos_.is_device_name(candidate)) continue;
        if (dos_.attributes(candidate) & dos::attr::directory) continue;
        return dos_.full_name(candidate);
      } catch (const dos::Error&) {
      }
    }
  }
  return std::nullopt;
}

void Interpreter::run_program(const CommandWord& word, bool call) {
  std::optional<std::string> file = find_program(word.program);
  if (!file) {
    report(std::string(msg::kBadCommand));
    return;
  }
  if (file->ends_with(".BAT")) {
    start_batch(*file, word.program, word.tail, call);
    return;
  }
  try {
    // The code exec returns becomes the result of run; when exec throws, the previous code stays.
    exit_code_ = dos_.exec(*file, word.tail);
  } catch (const dos::Error& e) {
    switch (e.code()) {
      case dos::Err::out_of_memory:
        report(std::string(msg::kProgramTooBig));
        break;
      case dos::Err::advanced_feature_unavailable:
        break;  // the kernel has said why
      case dos::Err::file_not_found:
      case dos::Err::path_not_found:
      case dos::Err::bad_file_name:
        report(std::string(msg::kBadCommand));
        break;
      default:
        report(msg::for_error(e));
        break;
    }
  }
}

void Interpreter::start_batch(const std::string& file, const std::string& typed, std::string_view tail,
                              bool call) {
  Batch batch;
  batch.file = file;
  batch.args.push_back(typed);
  for (std::string& w : split_words(tail)) batch.args.push_back(std::move(w));
  batch.serial = ++batches_started_;
  batch.echo_of_caller = echo_;
  // Without CALL the new batch file takes the running one's place: a batch file that names
  // another one hands control over and never comes back, so chains run in constant memory.
  // A FOR that named it ends with the one it replaces (or, outside batch files, with the line).
  if (!call && batches_.empty()) loop_outside_batches_.reset();
  if (!call && !batches_.empty()) {
    batch.echo_of_caller = batches_.back().echo_of_caller;
    batches_.back() = std::move(batch);
    return;
  }
  if (batches_.size() >= kMaxBatchNesting) {
    report("Insufficient memory");
    return;
  }
  batches_.push_back(std::move(batch));
}

void Interpreter::end_batch() {
  // ECHO is each batch file's own: the caller's comes back (the prompt's after the last).
  echo_ = batches_.back().echo_of_caller;
  batches_.pop_back();
}

std::optional<Interpreter::ForLoop>& Interpreter::current_loop() {
  return batches_.empty() ? loop_outside_batches_ : batches_.back().loop;
}

void Interpreter::continue_loop() {
  // Items run until the FOR ends or one of them starts a batch file: a CALLed one runs to its
  // end before the next item, and one named without CALL ends the FOR with its batch file.
  const size_t depth = batches_.size();
  const uint64_t serial = depth ? batches_.back().serial : 0;
  auto same_batch = [&] {
    return batches_.size() == depth && (depth == 0 || batches_.back().serial == serial);
  };
  while (!leaving_ && same_batch()) {
    std::optional<ForLoop>& loop = current_loop();
    if (!loop) return;
    if (loop->next >= loop->items.size()) {
      loop.reset();
      return;
    }
    const std::string& item = loop->items[loop->next++];
    std::string line;
    for (size_t i = 0; i < loop->command.size(); ++i) {
      if (loop->command.compare(i, 2, loop->variable) == 0) {
        line += item;
        ++i;
      } else {
        line += loop->command[i];
      }
    }
    std::string_view view = skip_delimiters(line);
    bool silent = !view.empty() && view.front() == '@';
    if (silent) view = skip_delimiters(view.substr(1));
    try {
      // Each item's command shows as a batch line does.
      if (echo_ && !silent) console_.print("\r\n" + prompt_text() + std::string(view) + "\r\n");
    } catch (const dos::Error&) {
    }
    in_for_ = true;
    try {
      dispatch(split_command(view));
    } catch (const dos::Error& e) {
      report(msg::for_error(e));
    } catch (const std::exception& e) {
      report(e.what());
    }
    in_for_ = false;
  }
}

void Interpreter::leave() {
  if (primary_) machine_.power_off();
  leaving_ = true;
  batches_.clear();
  loop_outside_batches_.reset();
}

void Interpreter::report(const std::string& message) {
  try {
    console_.print_line(message);
  } catch (const dos::Error&) {
    // Standard output itself is what failed; there is nowhere left to say it.
  }
}

std::string Interpreter::prompt_text() {
  std::string spec = dos_.get_env("PROMPT").value_or("");
  // An empty PROMPT counts as none, so clearing the variable brings the default back.
  if (spec.empty()) spec = kDefaultPrompt;
  PromptFacts facts;
  facts.drive = dos_.current_drive();
  facts.directory = dos_.current_directory();
  dos::TimeOfDay t = dos_.time_of_day();
  facts.hours = t.hours;
  facts.minutes = t.minutes;
  facts.seconds = t.seconds;
  facts.hundredths = t.hundredths;
  dos::Date d = dos_.date();
  facts.year = d.year;
  facts.month = d.month;
  facts.day = d.day;
  facts.version = msg::kVersion;
  return expand_prompt(spec, facts);
}

std::string Interpreter::parameter(int n) const {
  if (batches_.empty()) return "";
  const Batch& b = batches_.back();
  // With the arguments x, a, b and a shift of 1, %0 is a, %1 is b and %2 is empty.
  size_t i = b.shift + size_t(n);
  return i < b.args.size() ? b.args[i] : "";
}

void Interpreter::echo_command(std::string_view args) {
  // Tested before ON and OFF: the text ".ON" prints "ON", and "." alone prints an empty line.
  if (!args.empty() && std::string_view(".:/[]+(").find(args[0]) != std::string_view::npos) {
    console_.print_line(args.substr(1));
    return;
  }
  // Drops just the one character after the command's name; further blanks are printed as typed but
  // ignored for ON and OFF.
  std::string_view text = args.empty() ? args : args.substr(1);
  std::string word = upper(trim(text));
  if (word.empty())
    console_.print_line(echo_ ? msg::kEchoIsOn : msg::kEchoIsOff);
  else if (word == "ON")
    echo_ = true;
  else if (word == "OFF")
    echo_ = false;
  else
    console_.print_line(text);
}

void Interpreter::call_command(std::string_view args) {
  CommandWord word = split_command(args);
  if (word.program.empty() && !word.drive && word.name.empty()) return;
  if (word.drive || internal_command(word)) {
    dispatch(word);
    return;
  }
  run_program(word, true);
}

void Interpreter::exit_command(std::string_view) { leave(); }

void Interpreter::goto_command(std::string_view args) {
  if (batches_.empty()) return;
  std::string word = first_word(args).first;
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 takes the short string's inline buffer for uninitialized (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  std::string label = word.starts_with(':') ? word.substr(1) : word;
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  Batch& batch = batches_.back();
  batch.loop.reset();  // a GOTO leaves the FOR it came from
  uint64_t at = 0;
  if (!label.empty()) {
    for (;;) {
      std::optional<BatchLine> line;
      try {
        line = read_batch(batch, at);
      } catch (const dos::Error&) {
        report(std::string(msg::kBatchFileMissing));
        end_batch();
        return;
      }
      if (!line) break;
      at = line->next;
      if (is_label(line->text, label)) {
        batch.offset = at;
        return;
      }
    }
  }
  report(std::string(msg::kLabelNotFound));
  end_batch();
}

void Interpreter::shift_command(std::string_view) {
  // Stops when one argument is left: with x and a, the first SHIFT makes a %0 and a second changes
  // nothing.
  if (!batches_.empty() && batches_.back().shift + 1 < batches_.back().args.size()) ++batches_.back().shift;
}

void Interpreter::if_command(std::string_view args) {
  auto [word, rest] = first_word(args);
  bool negate = upper(word) == "NOT";
  if (negate) std::tie(word, rest) = first_word(rest);
  std::string keyword = upper(word);
  bool holds = false;
  if (keyword == "ERRORLEVEL") {
    auto [number, after] = first_word(rest);
    // Digits alone and at most five of them: stoi then gets no more than 99999 and cannot throw.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5) {
      report(std::string(msg::kSyntaxError));
      return;
    }
    // Holds for the given code and above: after exit code 3, ERRORLEVEL 2 is true and ERRORLEVEL 4
    // false.
    holds = dos_.last_exit_code() >= std::stoi(number);
    rest = after;
  } else if (keyword == "EXIST") {
    auto [name, after] = first_word(rest);
    if (name.empty()) {
      report(std::string(msg::kSyntaxError));
      return;
    }
    try {
      // A plain name must be there and be no directory; a pattern must find at least one entry,
      // searched without directories and hidden files.
      holds = has_wildcards(name) ? !find_all(dos_, name).empty()
                                  : dos_.exists(name) && !is_directory(dos_, name);
    } catch (const dos::Error&) {
      holds = false;
    }
    rest = after;
  } else {
    // string1==string2: the first string runs to the "==", the second to a delimiter.
    std::string_view text = skip_delimiters(args);
    // Starts over from the full text, since first_word may have cut the first string at a
    // delimiter inside it, and so has to step over NOT again.
    if (negate) text = skip_delimiters(first_word(text).second);
    size_t eq = text.find("==");
    if (eq == std::string_view::npos) {
      report(std::string(msg::kSyntaxError));
      return;
    }
    std::string_view left = trim(text.substr(0, eq));
    std::string_view after = text.substr(eq + 2);
    while (!after.empty() && (after.front() == ' ' || after.front() == '\t')) after.remove_prefix(1);
    size_t end = 0;
    while (end < after.size() && !is_delimiter(after[end])) ++end;
    // Case counts and quotes are ordinary characters: "a"=="A" does not hold.
    holds = left == after.substr(0, end);
    rest = after.substr(end);
  }
  rest = skip_delimiters(rest);
  // A missing command is an error even when the condition is false.
  if (rest.empty()) {
    report(std::string(msg::kSyntaxError));
    return;
  }
  if (holds != negate) dispatch(split_command(rest));
}

void Interpreter::for_command(std::string_view args) {
  // FOR %V IN (set) DO command; in a batch file %%V, which expansion has made %V already.
  auto [variable, rest] = first_word(args);
  auto [in, after_in] = first_word(rest);
  std::string_view text = skip_delimiters(after_in);
  size_t close = text.find(')');
  bool well_formed = variable.size() == 2 && variable[0] == '%' && variable[1] != '%' && upper(in) == "IN" &&
                     !text.empty() && text.front() == '(' && close != std::string_view::npos;
  std::string_view set, command_text;
  if (well_formed) {
    set = text.substr(1, close - 1);
    auto [word_do, after_do] = first_word(text.substr(close + 1));
    command_text = skip_delimiters(after_do);
    well_formed = upper(word_do) == "DO" && !command_text.empty();
  }
  if (!well_formed) {
    report(std::string(msg::kSyntaxError));
    return;
  }
  if (in_for_) {
    report("FOR cannot be nested");
    return;
  }
  ForLoop loop;
  loop.variable = variable;
  loop.command = std::string(command_text);
  for (const std::string& item : split_words(set)) {
    if (!has_wildcards(item)) {
      loop.items.push_back(item);
      continue;
    }
    std::string prefix = split_last(item).directory;
    try {
      for (const dos::DirEntry& e : find_all(dos_, item)) loop.items.push_back(prefix + e.name);
    } catch (const dos::Error&) {
    }
  }
  current_loop() = std::move(loop);
  continue_loop();
}

void register_program(dos::ProgramTable& programs) {
  // Each start gets an Interpreter of its own, with its own batch stack and echo state.
  programs.add("command",
               [](const dos::ProgramStart& start) { return std::make_unique<Interpreter>(start); });
}

}  // namespace command
