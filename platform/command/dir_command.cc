// DIR: the listing in DOS's format, with the volume line, sizes, dates and the totals.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/file_names.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/kernel.h"

namespace command {

namespace {

// With the prompt below them, 23 lines fit on a 25-row screen.
constexpr int kLinesPerPage = 23;
constexpr int kWideColumns = 5;
// What DOS can report free on a drive: 65535 clusters of 32 KiB.
constexpr uint64_t kMostBytesFree = 65535ull * 32768;

struct DirOptions {
  std::string spec;
  bool wide = false;
  bool pause = false;
};

// The name in its two listing columns: "DESKTOP  EXE".
std::string listing_name(const std::string& name) {
  std::string base = name, ext;
  // These two names would otherwise be split at their first dot, leaving the name column empty.
  if (name != "." && name != "..") {
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
      base = name.substr(0, dot);
      ext = name.substr(dot + 1);
    }
  }
  // resize pads short parts and cuts long ones, so the result is exactly 12 characters wide.
  base.resize(8, ' ');
  ext.resize(3, ' ');
  return base + " " + ext;
}

std::string date_column(uint16_t date) {
  // The year counts from 1980 in the top seven bits, followed by four bits of month and five of
  // day. Two digits of the year are shown, so a count of 20 prints as "00".
  int year = 1980 + (date >> 9), month = (date >> 5) & 0x0F, day = date & 0x1F;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d-%02d-%02d", month, day, year % 100);
  return buf;
}

std::string time_column(uint16_t time) {
  // The low five bits, the seconds, are left out. 0x6D40 gives 13 hours and 42 minutes, shown as "
  // 1:42p"; hour 0 shows as 12 with an "a".
  int hours = time >> 11, minutes = (time >> 5) & 0x3F;
  char half = hours >= 12 ? 'p' : 'a';
  int h12 = hours % 12 == 0 ? 12 : hours % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", h12, minutes % 100, half);
  return buf;
}

// The directory mark is padded to nine characters, the width of the size, so the date columns line
// up.
std::string entry_line(const dos::DirEntry& e) {
  char size[16];
  if (e.attributes & dos::attr::directory)
    std::snprintf(size, sizeof size, " <DIR>   ");
  else
    std::snprintf(size, sizeof size, "%9lu", static_cast<unsigned long>(e.size));
  return listing_name(e.name) + size + "  " + date_column(e.date) + "  " + time_column(e.time);
}

// What DIR lists for what was typed: a directory lists all of it, a name without extension
// all its extensions.
std::string listing_pattern(dos::Kernel& dos, const std::string& spec) {
  if (spec.empty()) return "*.*";
  char last = spec.back();
  if (last == '\\' || last == '/' || last == ':') return spec + "*.*";
  // Tested before the extension rule, so "docs" lists the directory's content and not "docs.*".
  if (is_directory(dos, spec)) return spec + "\\*.*";
  NameParts parts = split_last(spec);
  // Looks at the last part alone, so a dot in a directory name does not count: "a.b\c" becomes
  // "a.b\c.*".
  if (parts.last.find('.') == std::string::npos) return spec + ".*";
  return spec;
}

class Lister {
 public:
  Lister(Console& console, bool pause) : console_(console), pause_(pause) {}

  void line(std::string_view text) {
    console_.print_line(text);
    // Blank and heading lines count towards the page as well, since they are printed through this
    // method too.
    if (pause_ && ++lines_ == kLinesPerPage) {
      lines_ = 0;
      console_.print(msg::kPressAnyKey);
      console_.wait_for_key();
      console_.print("\r\n");
    }
  }

 private:
  Console& console_;
  bool pause_;
  int lines_ = 0;
};

}  // namespace

// Wrong arguments are reported straight to the console before the heading. From the heading on,
// output goes through the Lister, which keeps the page count right.
void dir_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  DirOptions options;
  // Switches may stand anywhere, also glued to the name ("dir/w", "dir *.bat/p").
  std::string text(args);
  std::string names;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/') {
      names += text[i];
      continue;
    }
    char typed = i + 1 < text.size() ? text[i + 1] : '\0';
    char s = upper(std::string(1, typed))[0];
    if (s == 'W')
      options.wide = true;
    else if (s == 'P')
      options.pause = true;
    else {
      // Shows the letter as typed, not its capital; a slash at the very end is shown with nothing
      // after it.
      console.print_line("Invalid switch - /" + (typed ? std::string(1, typed) : std::string()));
      return;
    }
    ++i;
    // The blank ends the name before the switch, so "a/wb" gives the two words "a" and "b".
    names += ' ';
  }
  std::vector<std::string> words = split_words(names);
  if (words.size() > 1) {
    console.print_line(msg::kTooManyParameters);
    return;
  }
  if (!words.empty()) options.spec = words[0];
  if (names_unknown_drive(dos, options.spec)) {
    console.print_line(msg::kInvalidDrive);
    return;
  }
  // A device has no directory to list.
  if (dos.is_device_name(options.spec)) {
    console.print_line(msg::kFileNotFound);
    return;
  }

  std::string pattern = listing_pattern(dos, options.spec);
  std::string full;
  try {
    full = dos.full_name(pattern);
  } catch (const dos::Error&) {
    console.print_line(msg::kFileNotFound);
    return;
  }
  // A canonical DOS name starts with its drive letter, so this holds even when no drive was typed.
  char drive = full[0];
  std::string directory = split_last(full).directory;
  if (directory.size() > 3) directory.pop_back();  // "C:\TOLVACGA", but "C:\" for the root

  Lister out(console, options.pause);
  std::string label = dos.volume_label(drive);
  out.line("");
  out.line(label.empty() ? std::string(" Volume in drive ") + drive + " has no label"
                         : std::string(" Volume in drive ") + drive + " is " + label);
  out.line(" Directory of  " + directory);
  out.line("");

  std::vector<dos::DirEntry> entries;
  try {
    // The attribute lets subdirectories into the result. An error leaves the list empty, which is
    // reported below the heading as file not found.
    entries = find_all(dos, pattern, dos::attr::directory);
  } catch (const dos::Error&) {
  }
  if (entries.empty()) {
    out.line(msg::kFileNotFound);
    return;
  }
  std::string row;
  int column = 0;
  for (const dos::DirEntry& e : entries) {
    if (!options.wide) {
      out.line(entry_line(e));
      continue;
    }
    std::string cell = listing_name(e.name);
    // Four cells of 16 and a last one of 12 make 76 characters, which fits an 80-column row
    // without wrapping.
    if (++column < kWideColumns) cell.resize(16, ' ');
    row += cell;
    if (column == kWideColumns) {
      out.line(trim(row));
      row.clear();
      column = 0;
    }
  }
  // Prints the last row when it holds fewer than five names.
  if (!row.empty()) out.line(trim(row));
  char totals[64];
  // Directories are included in the file count. Free space is capped at 65535 times 32768, or
  // 2147450880 bytes.
  std::snprintf(totals, sizeof totals, "%9zu File(s) %9llu bytes free", entries.size(),
                static_cast<unsigned long long>(std::min(dos.free_bytes(drive), kMostBytesFree)));
  out.line(totals);
}

}  // namespace command
