/*
 * Turns the TOML configuration into a list of option values and applies them to Options. Reader
 * parses the text, looks each key up in the option table and converts its value to the type named
 * there. The conversion helpers throw UsageError without a position, and their callers turn it
 * into a ConfigError with file, line and key. apply_config_file then runs each option's own setter
 * and, once the drives are known, checks the read-only letters. read_config stops after the
 * parsing, for callers that need only the values.
 */
#include "app/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/programs/installation.h"

// Only parsing is needed; the header-only form keeps tolva one static executable.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace fs = std::filesystem;

namespace {

// Nobody writes a configuration this large by hand; refusing it keeps a wrong --config (a
// disk image, a device) from being read whole.
constexpr std::streamoff kLargestFile = 1 << 20;

// Keeps the file's path for two uses: it begins each error message, and relative paths in the file
// are taken from its folder. The text itself is handed to read, which does not open the file.
class Reader {
 public:
  explicit Reader(const fs::path& path) : path_(path) {}

  // The first error ends the reading, so a returned list has passed every check here. Each entry
  // carries its line, which lets errors found later, while applying, still point into the file.
  GivenOptions read(std::string_view text) {
    toml::table top;
    try {
      top = toml::parse(text, path_.string());
    } catch (const toml::parse_error& e) {
      throw ConfigError(path_.string() + ":" + std::to_string(e.source().begin.line) + ": " +
                        std::string(e.description()));
    }
    GivenOptions given;
    for (const auto& [key, node] : top) {
      int line = int(key.source().begin.line);
      const OptionSpec* spec = find_file_key(key.str());
      std::string name(key.str());
      if (!spec) fail(line, name, "unknown key");
      // The lookup finds command-line options too, so that a key such as "trace" gets this message
      // and not "unknown key".
      if (spec->where == Where::command_line) fail(line, name, "may be given only on the command line");
      // A drives table yields one entry for each letter, each with its own line, so it cannot go
      // through value(), which returns a single value.
      if (spec->type == ValueType::drive) {
        read_drives(*spec, node, line, given);
        continue;
      }
      try {
        given.push_back({spec, value(*spec, node), line});
      } catch (const UsageError& e) {
        fail(line, name, e.what());
      }
    }
    // A table holds its keys in name order; the file's own order decides which of two is named.
    std::stable_sort(given.begin(), given.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    if (auto pair = find_contradiction(given))
      fail(given[pair->second].line, std::string(given[pair->second].spec->key()),
           "cannot be used together with " + std::string(given[pair->first].spec->key()));
    return given;
  }

  // Public because apply_config_file reports through it after the reading is done. It does not
  // return, so code after a call may rely on the checked condition.
  [[noreturn]] void fail(int line, const std::string& key, const std::string& message) const {
    throw ConfigError(path_.string() + ":" + std::to_string(line) + ": " + key + ": " + message);
  }

 private:
  static const char* kind_of(const toml::node& node) {
    switch (node.type()) {
      case toml::node_type::string:
        return "a string";
      case toml::node_type::integer:
        return "a whole number";
      case toml::node_type::floating_point:
        return "a number with a fraction";
      case toml::node_type::boolean:
        return "true or false";
      case toml::node_type::table:
        return "a table";
      case toml::node_type::array:
        return "a list";
      default:
        return "a date or time";
    }
  }

  static std::string wrong(const char* wanted, const toml::node& node) {
    return std::string("needs ") + wanted + ", not " + kind_of(node);
  }

  static std::string string_of(const toml::node& node, const char* wanted) {
    const auto* s = node.as_string();
    if (!s) throw UsageError(wrong(wanted, node));
    if (s->get().empty()) throw UsageError("needs a value, not an empty string");
    return s->get();
  }

  // A lone string counts as a list of one. An empty list passes as an empty vector, and it is left
  // to the option's setter to refuse it.
  static std::vector<std::string> strings_of(const toml::node& node, const char* wanted) {
    if (node.is_string()) return {string_of(node, wanted)};
    const auto* list = node.as_array();
    if (!list) throw UsageError(wrong(wanted, node));
    std::vector<std::string> out;
    for (const toml::node& item : *list) out.push_back(string_of(item, wanted));
    return out;
  }

  // A path as the user means it: from the home folder after ~/, else from the file's folder.
  fs::path resolved(const std::string& text) const {
    fs::path p = text;
    // Only "~" alone or a leading "~/" means the home folder; "~name" is an ordinary relative
    // path. The min keeps substr within the text: "~/games" leaves "games", and "~" leaves an
    // empty string.
    if (text == "~" || text.rfind("~/", 0) == 0) {
      const char* home = std::getenv("HOME");
      if (!home || !fs::path(home).is_absolute()) throw UsageError("cannot find the home folder for " + text);
      p = fs::path(home) / text.substr(std::min<size_t>(2, text.size()));
    }
    // path_ may itself be relative, so it is made absolute first. In /etc/demo/tolva.toml, "games"
    // becomes /etc/demo/games, whatever the current folder is.
    return p.is_absolute() ? p : fs::absolute(path_).parent_path() / p;
  }

  // A link to a folder passes. A path that cannot be examined is refused like one that is missing.
  static void expect_folder(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_directory(p, ec)) throw UsageError(p.string() + " is not a folder");
  }

  // The alternative returned must be the one that the option's setter takes out with std::get;
  // paths and folders therefore go out as strings. Flags and drives have no single value in a file
  // and reach the throw at the end.
  OptionValue value(const OptionSpec& spec, const toml::node& node) const {
    switch (spec.type) {
      case ValueType::flag:
        break;
      case ValueType::boolean:
        if (const auto* b = node.as_boolean()) return b->get();
        throw UsageError(wrong("true or false", node));
      case ValueType::text:
        return string_of(node, "a string");
      case ValueType::path:
        return resolved(string_of(node, "a string")).string();
      case ValueType::folder: {
        fs::path p = resolved(string_of(node, "a string"));
        expect_folder(p);
        return p.string();
      }
      case ValueType::number:
        if (const auto* n = node.as_integer()) return n->get();
        throw UsageError(wrong("a whole number", node));
      case ValueType::words:
        // A single string goes through split_command, while a list is taken item by item, so a
        // list can hold an argument with blanks in it.
        if (node.is_string()) return split_command(string_of(node, "a string"));
        return strings_of(node, "a string or a list of strings");
      case ValueType::letter:
        return strings_of(node, "a drive letter or a list of them");
      case ValueType::drive:
        break;
    }
    throw UsageError("cannot be set here");
  }

  // TOML tells "d" from "D", but both become D here and both are kept. add_drive settles it when
  // the entries are applied in line order: the later line wins.
  void read_drives(const OptionSpec& spec, const toml::node& node, int line, GivenOptions& given) const {
    const auto* drives = node.as_table();
    std::string name(spec.key());
    if (!drives) fail(line, name, wrong("a table of drive letters and folders", node));
    for (const auto& [letter, folder] : *drives) {
      std::string key = name + "." + std::string(letter.str());
      int at = int(letter.source().begin.line);
      std::string_view l = letter.str();
      if (l.size() != 1 || !std::isalpha(static_cast<unsigned char>(l[0])))
        fail(at, key, "needs a drive letter as its name");
      try {
        fs::path p = resolved(string_of(folder, "a folder name"));
        expect_folder(p);
        given.push_back({&spec, DriveValue{char(std::toupper(static_cast<unsigned char>(l[0]))), p}, at});
      } catch (const UsageError& e) {
        fail(at, key, e.what());
      }
    }
  }

  fs::path path_;
};

}  // namespace

GivenOptions read_config(std::string_view text, const fs::path& path) { return Reader(path).read(text); }

// Settings are applied in line order directly to `o`, so when one is refused, those before it have
// already taken effect. A caller that catches the ConfigError must not take `o` as unchanged.
void apply_config_file(Options& o, const fs::path& path,
                       const std::vector<std::pair<char, fs::path>>& other_drives) {
  std::error_code ec;
  // On Linux a folder can be opened for reading and fails only at the first read, so it is ruled
  // out beforehand to get a clear message.
  if (fs::is_directory(path, ec))
    throw ConfigError(path.string() + ": cannot read the configuration: a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError(path.string() + ": cannot read the configuration: " + std::strerror(errno));
  std::string text;
  char buffer[4096];
  // The last block is usually short: read then reports failure although gcount is above zero, and
  // the second condition keeps those bytes. The size is checked after each block, so an endless
  // device is left at most one buffer past the limit.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, size_t(in.gcount()));
    if (std::streamoff(text.size()) > kLargestFile)
      throw ConfigError(path.string() + ": cannot read the configuration: larger than 1 MiB");
  }
  if (in.bad()) throw ConfigError(path.string() + ": cannot read the configuration: a read error");
  Reader reader(path);
  GivenOptions given = reader.read(text);
  for (const GivenOption& g : given) {
    try {
      g.spec->apply(o, g.value);
    } catch (const UsageError& e) {
      reader.fail(g.line, std::string(g.spec->key()), e.what());
    }
  }
  // A read-only letter is checked once every drive is known, the file's own [drives] wherever
  // they stand and the command line's, so that its error can still name the file's line.
  auto known = [&](char letter) {
    auto has = [letter](const auto& d) { return d.first == letter; };
    return letter == 'C' || std::any_of(o.drives.begin(), o.drives.end(), has) ||
           std::any_of(other_drives.begin(), other_drives.end(), has);
  };
  for (const GivenOption& g : given) {
    if (g.spec->type != ValueType::letter) continue;
    // Applying the value to a scratch Options reuses the setter's own parsing: "d:" comes back as
    // D, and `o` is not touched a second time.
    Options letters;
    g.spec->apply(letters, g.value);
    for (char letter : letters.read_only)
      if (!known(letter))
        reader.fail(
            g.line, std::string(g.spec->key()),
            std::string(1, letter) + ": no such drive (C:, one in [drives] or one given with --drive)");
  }
}

std::optional<fs::path> default_config_file() {
  std::optional<fs::path> folder = user_config_folder();
  if (!folder) return std::nullopt;
  return *folder / "tolva.toml";
}
