// The interpreter's command-line parsing over arbitrary bytes: redirections, pipes, the first
// word, words and batch expansion. Each part must take the line apart without losing or
// inventing text.
#include "platform/command/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command/prompt.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);

  command::RedirectedLine r = command::take_redirections(line);
  check(r.text.size() <= line.size());
  for (const std::string* name : {&r.redirection.input, &r.redirection.output})
    check(name->find_first_of(" \t<>|") == std::string::npos);
  if (line.find_first_of("<>") == std::string_view::npos) check(r.text == line && r.valid);

  size_t bars = 0;
  for (char c : line) bars += c == '|';
  check(command::split_pipes(line).size() == bars + 1);

  command::CommandWord w = command::split_command(r.text);
  std::string_view rest = command::skip_delimiters(r.text);
  check(w.program + w.tail == rest);
  check(command::upper(rest.substr(0, w.name.size())) == w.name &&
        rest.substr(w.name.size()) == w.after_name);
  if (w.drive) check(w.program.size() == 2 && w.program[1] == ':');
  command::names_internal(w);

  for (const std::string& word : command::split_words(line)) {
    check(!word.empty());
    for (char c : word) check(!command::is_delimiter(c));
  }

  // Parameters of eight characters and settings of four: the expansion is bounded by them.
  std::string out = command::expand_batch_line(
      line, [](int n) { return std::string(8, char('0' + n)); },
      [](std::string_view name) -> std::optional<std::string> {
        if (name.size() % 2) return std::nullopt;
        return std::string("ABCD");
      });
  check(out.size() <= line.size() * 4 + 8);
  if (line.find('%') == std::string_view::npos) check(out == line);

  command::PromptFacts facts;
  facts.directory = "\\TOLVACGA";
  command::expand_prompt(line, facts);
  return 0;
}
