// SET, PATH and PROMPT: the interpreter's own environment, which its children get a copy of.
#include "platform/command/command_line.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/kernel.h"

namespace command {

namespace {

void set_variable(Console& console, std::string_view name, std::string_view value) {
  try {
    console.dos().set_env(name, value);
  } catch (const dos::Error& e) {
    if (e.code() != dos::Err::out_of_memory) throw;
    console.print_line(msg::kOutOfEnvironment);
  }
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void set_command(Console& console, std::string_view args) {
  std::string_view text = skip_delimiters(args);
  if (trim_end(text).empty()) {
    for (const std::string& entry : console.dos().environment()) console.print_line(entry);
    return;
  }
  size_t eq = text.find('=');
  if (eq == 0 || eq == std::string_view::npos) {
    console.print_line(msg::kSyntaxError);
    return;
  }
  // DOS keeps the text on both sides exactly, blanks included; only the name is capitalised.
  set_variable(console, text.substr(0, eq), text.substr(eq + 1));
}

void path_command(Console& console, std::string_view args) {
  // "path=..." is allowed; a semicolon is the path's own.
  std::string_view text = trim(args);
  if (!text.empty() && text.front() == '=') text = trim(text.substr(1));
  if (text.empty()) {
    std::optional<std::string> path = console.dos().get_env("PATH");
    console.print_line(path ? "PATH=" + *path : std::string(msg::kNoPath));
    return;
  }
  if (text == ";") {
    set_variable(console, "PATH", "");
    return;
  }
  set_variable(console, "PATH", upper(text));
}

void prompt_command(Console& console, std::string_view args) {
  set_variable(console, "PROMPT", skip_delimiters(args));
}

}  // namespace command
