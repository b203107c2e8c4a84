/*
 * Turns the argument list into Options and builds the help from the same option table.
 * CommandLineReader lets CLI11 match the names, then rebuilds the options in the order given as
 * GivenOptions, with command_line_value giving values their types; apply_command_line runs the
 * rows' apply functions on an Options. read_options applies that one list twice: first to a
 * scratch Options, to learn which configuration file to read, then over the file's values, so that
 * the command line wins. Bad input leaves as UsageError, with the option's name put in front when
 * the message is about a value.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <map>

#include "app/config_file.h"
#include "app/option_table.h"
#include "platform/os/command_words.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kHelpWidth = 80;
constexpr size_t kHelpColumn = 25;  // where the options' descriptions start

// The error_code form makes a path that cannot be looked up count as no folder instead of
// throwing.
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string dashed(const OptionSpec& s) { return "--" + std::string(s.name); }

// A value given on the command line, in its option's form.
OptionValue command_line_value(const OptionSpec& s, const std::string& text) {
  // given_in_order passes an empty string when CLI11 holds no value for an option, so a forgotten
  // value is reported here.
  if (text.empty()) throw UsageError("needs a value");
  switch (s.type) {
    case ValueType::flag:
    case ValueType::boolean:
      break;
    case ValueType::text:
    case ValueType::path:
      return text;
    case ValueType::folder:
      if (!is_folder(text)) throw UsageError(text + " is not a folder");
      return text;
    case ValueType::number: {
      int64_t n = 0;
      bool negative = text[0] == '-';
      std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
      // At most nine digits keep n within 999999999, so the sum below cannot overflow; leading
      // zeros count too. "-" alone leaves no digits and is refused, while "-042" gives -42.
      if (digits.empty() || digits.size() > 9) throw UsageError("needs a whole number, not \"" + text + "\"");
      for (char c : digits) {
        if (c < '0' || c > '9') throw UsageError("needs a whole number, not \"" + text + "\"");
        n = n * 10 + (c - '0');
      }
      return negative ? -n : n;
    }
    case ValueType::words:
      return split_command(text);
    case ValueType::letter:
      return std::vector<std::string>{text};
    case ValueType::drive: {
      // "d=/srv/a" gives the letter D and the folder /srv/a, if that is a folder. The casts are
      // needed because isalpha and toupper are undefined for negative char values.
      if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0])))
        throw UsageError("needs L=DIR, a drive letter and a folder, not \"" + text + "\"");
      fs::path folder = text.substr(2);
      if (!is_folder(folder)) throw UsageError(folder.string() + " is not a folder");
      return DriveValue{char(std::toupper(static_cast<unsigned char>(text[0]))), folder};
    }
  }
  // Only flag and boolean get here, by their break; given_in_order handles those two itself.
  throw UsageError("takes no value");
}

struct CommandLineOption {
  const OptionSpec* spec;
  bool negative = false;  // --no-NAME of a boolean
};

// The table's options registered with CLI11, each knowing its row: CLI11 matches the names and
// takes the values, the table turns them into options.
class CommandLineReader {
 public:
  CommandLineReader() {
    // Without arguments this removes CLI11's own help option and leaves help to the table's row.
    app_.set_help_flag();
    // Unknown words are collected for remaining() instead of failing the parse, so read words the
    // error itself.
    app_.allow_extras(true);
    for (const OptionSpec& s : option_table()) {
      if (s.type == ValueType::flag || s.type == ValueType::boolean) {
        known_[app_.add_flag(dashed(s))->disable_flag_override()] = {&s};
        if (s.type == ValueType::boolean)
          known_[app_.add_flag("--no-" + std::string(s.name))->disable_flag_override()] = {&s, true};
      } else {
        // A value of its own word may not look like an option: "--root --headless" forgot the folder.
        known_[app_.add_option(dashed(s))->expected(0, 1)->allow_extra_args(false)->multi_option_policy(
            CLI::MultiOptionPolicy::TakeAll)] = {&s};
      }
    }
  }

  // What the command line gave, in its order.
  GivenOptions read(const std::vector<std::string>& args) {
    // Must come before the parse, or CLI11's own message for a flag with a value would be thrown
    // first.
    refuse_values_of_flags(args);
    // CLI11 takes the words from the back of the vector, so they go in reversed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
      app_.parse(reversed);
    } catch (const CLI::ParseError& e) {
      throw UsageError(e.what());
    }
    if (std::vector<std::string> extra = app_.remaining(); !extra.empty()) {
      const std::string& first = extra.front();
      // -h is not registered, so it turns up among the leftovers; as the first of them it makes
      // help the only option returned.
      if (first == "-h") return {GivenOption{find_option("help"), true}};
      if (first.rfind("-", 0) == 0) throw UsageError("unknown option \"" + first + "\"");
      throw UsageError("unexpected argument \"" + first + "\"");
    }
    GivenOptions given = given_in_order();
    if (auto pair = find_contradiction(given))
      throw UsageError(dashed(*given[pair->first].spec) + " and " + dashed(*given[pair->second].spec) +
                       " cannot be used together");
    return given;
  }

 private:
  // A flag with "=value" is a mistake CLI11 words in its own way.
  static void refuse_values_of_flags(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
      size_t eq = a.find('=');
      if (a.rfind("--", 0) != 0 || eq == std::string::npos) continue;
      std::string_view name = std::string_view(a).substr(2, eq - 2);
      const OptionSpec* s = find_option(name);
      // The whole name is tried first, so a row whose own name starts with "no-" is found as
      // itself. "--no-mouse=1" otherwise looks up "mouse", which counts only if it is a boolean,
      // as other types have no --no- form.
      if (!s && name.rfind("no-", 0) == 0) {
        s = find_option(name.substr(3));
        if (s && s->type != ValueType::boolean) s = nullptr;
      }
      if (s && (s->type == ValueType::flag || s->type == ValueType::boolean))
        throw UsageError(a.substr(0, eq) + " takes no value");
    }
  }

  // Each option's values come in the order given; parse_order says which option came when.
  GivenOptions given_in_order() const {
    // Counts the values already taken from each option. For "--drive D=/a --root /r --drive E=/b"
    // the parse order is drive, root, drive: the first drive takes result 0, the second result 1.
    std::map<const CLI::Option*, size_t> next;
    GivenOptions given;
    for (const CLI::Option* opt : app_.parse_order()) {
      const CommandLineOption& entry = known_.at(opt);
      const OptionSpec& s = *entry.spec;
      try {
        if (s.type == ValueType::flag || s.type == ValueType::boolean) {
          // Built in place: g++ 12 at -O3 takes a braced temporary's variant for uninitialised.
          given.emplace_back().spec = &s;
          given.back().value = !entry.negative;
        } else {
          const std::vector<std::string>& results = opt->results();
          size_t i = next[opt]++;
          given.push_back({&s, command_line_value(s, i < results.size() ? results[i] : std::string())});
        }
      } catch (const UsageError& e) {
        throw UsageError(dashed(s) + ": " + e.what());
      }
    }
    return given;
  }

  CLI::App app_;
  // CLI11 creates and owns the options inside app_, so their addresses serve as keys. A boolean's
  // --NAME and --no-NAME are two keys that lead to one row.
  std::map<const CLI::Option*, CommandLineOption> known_;
};

// CLI::App keeps the results of a parse, so each call makes a new reader. The returned specs point
// into the option table, not into the reader, and outlive it.
GivenOptions read_command_line(const std::vector<std::string>& args) {
  return CommandLineReader().read(args);
}

void apply_command_line(Options& o, const GivenOptions& given) {
  for (const GivenOption& g : given) {
    try {
      g.spec->apply(o, g.value);
    } catch (const UsageError& e) {
      throw UsageError(dashed(*g.spec) + ": " + e.what());
    }
  }
}

// `text` wrapped to the help's width, its lines after the first indented to `column`.
std::string wrapped(std::string_view text, size_t first_width, size_t column) {
  std::string out, line;
  size_t width = first_width;
  while (!text.empty()) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // A word longer than the width still gets a line to itself, because an empty line is not
    // broken.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n" + std::string(column, ' ');
      line.clear();
      width = kHelpWidth - column;
    }
    line += (line.empty() ? "" : " ") + std::string(word);
  }
  return out + line + "\n";
}

std::string help_lines(Where where) {
  std::string out;
  for (const OptionSpec& s : option_table()) {
    if (s.where != where) continue;
    std::string head =
        "  " + std::string(s.type == ValueType::boolean ? "--[no-]" : "--") + std::string(s.name);
    if (!s.placeholder.empty()) head += " " + std::string(s.placeholder);
    // At least two blanks separate the head from its description: a head of 23 characters is
    // padded to column 25, one of 24 stands alone and the description starts on the next line.
    if (head.size() + 2 > kHelpColumn) {
      out += head + "\n" + std::string(kHelpColumn, ' ');
    } else {
      out += head + std::string(kHelpColumn - head.size(), ' ');
    }
    out += wrapped(s.help, kHelpWidth - kHelpColumn, kHelpColumn);
  }
  return out;
}

}  // namespace

std::vector<std::string> split_command(std::string_view command) {
  // No result means a quote was left open; an empty list means there was no word at all.
  std::optional<std::vector<std::string>> words = os::split_words(command);
  if (!words) throw UsageError("unclosed quote in the command");
  if (words->empty()) throw UsageError("needs a command");
  return *words;
}

// A --config given here is only recorded; no file is read.
Options parse_options(const std::vector<std::string>& args) {
  Options o;
  apply_command_line(o, read_command_line(args));
  return o;
}

Options read_options(const std::vector<std::string>& args, const std::optional<fs::path>& default_config) {
  GivenOptions command_line = read_command_line(args);
  // Only tells what to read and is then dropped: the file has to be applied to fresh defaults,
  // before the command line.
  Options first;
  apply_command_line(first, command_line);
  if (first.config && first.no_config) throw UsageError("--config and --no-config cannot be used together");
  Options o;
  if (first.help || first.version || first.no_config) {
    // Help is shown whatever the file says.
  } else if (first.config) {
    // No existence test here, unlike for the default file, which may simply be absent.
    apply_config_file(o, *first.config, first.drives);
  } else if (default_config) {
    std::error_code ec;
    // exists follows links, so a link to a missing file would count as no file; the is_symlink
    // test still hands it to apply_config_file instead of passing over it in silence.
    if (fs::exists(*default_config, ec) || fs::is_symlink(*default_config, ec))
      apply_config_file(o, *default_config, first.drives);
  }
  apply_command_line(o, command_line);
  return o;
}

std::string usage_text() {
  return "Usage: tolva [OPTION]...\n"
         "Runs the Tolva Desktop on a virtual PC, in a window or headless under a script.\n"
         "\n" +
         help_lines(Where::command_line) +
         "\n"
         "Settings:\n"
         "These may also be kept in the configuration file, by default\n"
         "$XDG_CONFIG_HOME/tolva/tolva.toml or ~/.config/tolva/tolva.toml, under the same\n"
         "names; an option given on the command line wins over the file.\n"
         "\n" +
         help_lines(Where::both) +
         "\n"
         "Exit status:\n"
         "0 when all went well (headless: every expectation held; --run: the command's\n"
         "exit code), 1 when an expectation failed or the machine stopped, 2 for a bad\n"
         "command line, configuration file or setup.\n";
}

// TOLVA_VERSION must be a string literal, since it is joined to its neighbours at compile time.
std::string version_text() { return "tolva (Tolva Desktop) " TOLVA_VERSION "\n"; }
