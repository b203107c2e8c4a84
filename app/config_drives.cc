/*
 * Reads and extends the drive entries of the TOML configuration by working on its text, so that
 * comments and layout survive an addition. Lookups go through read_config, which checks the whole
 * file and each drive's folder. An addition is first made on a copy in memory, and that copy is
 * parsed again. Only a text that gives the new letter back may replace the file, and it does so
 * through a temporary file and a rename.
 */
#include "app/config_drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/option_table.h"
#include "app/options.h"
#include "platform/os/host_file.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& config) {
  std::error_code ec;
  if (!fs::exists(config, ec)) return "";
  std::string text = os::read_whole_file(config, ec);
  if (ec) throw ConfigError(config.string() + ": cannot read the configuration: " + ec.message());
  return text;
}

// The whole file is checked on the way, so a bad key that has nothing to do with drives throws
// ConfigError here too. Letters come back in upper case and folders as absolute paths.
std::vector<DriveValue> drives_of(std::string_view text, const fs::path& config) {
  std::vector<DriveValue> out;
  for (const GivenOption& g : read_config(text, config))
    if (const DriveValue* d = std::get_if<DriveValue>(&g.value)) out.push_back(*d);
  return out;
}

// A TOML basic string.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", unsigned(static_cast<unsigned char>(c)));
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The text with `line` added to its [drives] table: right below the table's header, or a new
// table at the end.
std::string with_drive_line(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  std::string out, row;
  bool done = false;
  while (std::getline(in, row)) {
    // Each row gets its newline back even if the last one had none, so whatever is appended starts
    // on a line of its own.
    out += row + "\n";
    // The header is compared without its comment and outer blanks, so "  [drives]  # mine"
    // matches. A row of blanks is safe to trim: the first erase takes it whole, and npos + 1 then
    // wraps to 0.
    std::string bare = row.substr(0, row.find('#'));
    bare.erase(0, bare.find_first_not_of(" \t"));
    bare.erase(bare.find_last_not_of(" \t\r") + 1);
    if (!done && bare == "[drives]") {
      out += line + "\n";
      done = true;
    }
  }
  if (!done) out += std::string(out.empty() ? "" : "\n") + "[drives]\n" + line + "\n";
  return out;
}

// The temporary file lies in the configuration's own folder because rename works only within one
// file system. Readers see either the old text or the new one, not a half-written file.
void write_whole(const fs::path& config, const std::string& text) {
  std::error_code ec;
  fs::create_directories(config.parent_path(), ec);
  fs::path temp =
      config.parent_path() / (".~tolva-" + std::to_string(::getpid()) + "-" + config.filename().string());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool good = fd >= 0 && os::write_all(fd, text);
  // The data is flushed before the rename, so that the configuration's name does not come to stand
  // for contents that never reached the disk.
  if (fd >= 0 && ::fsync(fd) != 0) good = false;
  if (fd >= 0 && ::close(fd) != 0) good = false;
  if (!good || ::rename(temp.c_str(), config.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw ConfigError(config.string() + ": cannot write the configuration: " + why);
  }
}

}  // namespace

std::set<char> config_drive_letters(const fs::path& config) {
  std::set<char> letters;
  for (const DriveValue& d : drives_of(read_text(config), config)) letters.insert(d.letter);
  return letters;
}

ConfigDrive keep_drive_in_config(const fs::path& config, const fs::path& folder, bool write) {
  std::string text = read_text(config);
  std::vector<DriveValue> drives = drives_of(text, config);
  std::set<char> used = {'C'};
  for (const DriveValue& d : drives) {
    std::error_code ec;
    // This compares the folders themselves, not their spelling, so a folder reached through a
    // symbolic link still finds its letter. A comparison that fails counts as a different folder.
    if (fs::equivalent(d.folder, folder, ec)) return {d.letter, false};
    used.insert(d.letter);
  }
  char letter = 0;
  // The loop stops at the first free letter: with D and F in the file it gives E.
  for (char l = 'D'; l <= 'Y' && !letter; ++l)
    if (!used.contains(l)) letter = l;
  if (!letter) throw ConfigError(config.string() + ": every drive letter from D to Y is taken");
  std::string updated =
      with_drive_line(text, std::string(1, letter) + " = " + quoted(fs::absolute(folder).string()));
  bool there = false;
  try {
    // Reading the new text back catches drives written as an inline table, drives = { D = "/x" }.
    // The [drives] table added at the end then defines the key twice, the parse throws, and
    // `there` stays false.
    for (const DriveValue& d : drives_of(updated, config)) there = there || d.letter == letter;
  } catch (const ConfigError&) {
  }
  if (!there)
    throw ConfigError(config.string() + ": cannot add drive " + std::string(1, letter) +
                      ": to the configuration (its drives are not a [drives] table of their own)");
  if (write) write_whole(config, updated);
  return {letter, true};
}
