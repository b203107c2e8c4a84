// COPY: files, patterns and devices (PRN above all), and joining files with "+".
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/command/command_line.h"
#include "platform/command/file_names.h"
#include "platform/command/internal_commands.h"
#include "platform/command/messages.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"

namespace command {

namespace {

constexpr size_t kBufferSize = 16384;
constexpr uint8_t kEndOfFile = 0x1A;

// One file (or device) a source names.
struct Source {
  std::string shown;  // as the copy lists it: the typed directory and the found name
  std::string full;   // canonical DOS name
  std::string name;   // the 8.3 name alone, for naming the copy
  bool device = false;
};

// The copy stops at the first failure, as DOS's does; the count is still reported.
struct Stop {
  std::string message;
};

// Expands one typed source into the files it names. An empty result means nothing was found;
// search errors end up the same way, and copy_command reports both as file not found.
// `had_wildcards` is set but never cleared here, so it adds up over several calls. A directory
// such as "docs" becomes "docs\*.*" and counts as a pattern too.
std::vector<Source> sources_of(dos::Kernel& dos, const std::string& spec, bool& had_wildcards) {
  if (dos.is_device_name(spec)) return {{upper(spec), dos.full_name(spec), "", true}};
  std::string pattern = spec;
  if (is_directory(dos, spec)) {
    char last = spec.back();
    pattern += (last == '\\' || last == '/' || last == ':') ? "*.*" : "\\*.*";
  }
  if (has_wildcards(pattern) || pattern != spec) had_wildcards = true;
  // Found entries carry a name alone, so the typed directory goes back in front before full_name
  // resolves it.
  std::string prefix = upper(split_last(pattern).directory);
  std::vector<Source> out;
  try {
    for (const dos::DirEntry& e : find_all(dos, pattern))
      out.push_back({prefix + e.name, dos.full_name(prefix + e.name), e.name, false});
  } catch (const dos::Error&) {
  }
  return out;
}

// Turns a DOS error into the Stop that carries its message, and never returns. `creating`
// separates a target that cannot be made from a source that cannot be found: the same error codes
// give a different text for each.
[[noreturn]] void stop_for(const dos::Error& e, bool creating, std::string_view device) {
  switch (e.code()) {
    case dos::Err::disk_full:
      throw Stop{std::string(msg::kInsufficientDisk)};
    case dos::Err::permission_denied:
      throw Stop{std::string(msg::kAccessDenied)};
    case dos::Err::device_fault:
    case dos::Err::device_timeout:
    case dos::Err::device_io_error:
      throw Stop{std::string(msg::kWriteFault) + std::string(device)};
    case dos::Err::path_not_found:
    case dos::Err::bad_file_name:
    case dos::Err::file_not_found:
      if (creating) throw Stop{std::string(msg::kFileCreationError)};
      [[fallthrough]];
    default:
      throw Stop{msg::for_error(e)};
  }
}

class Copier {
 public:
  explicit Copier(dos::Kernel& dos) : dos_(dos) {}

  // Appends the source to the open target. A device source ends at its first Ctrl-Z.
  void pour(const Source& source, dos::File& target, std::string_view target_name) {
    dos::File in;
    try {
      in = dos::File::open(dos_, source.full, dos::Access::read);
    } catch (const dos::Error& e) {
      stop_for(e, false, source.full);
    }
    try {
      for (;;) {
        size_t n = 0;
        try {
          n = in.read(buffer_);
        } catch (const dos::Error& e) {
          if (e.code() != dos::Err::device_fault) throw;
          throw Stop{std::string(msg::kReadFault) + source.full};
        }
        if (n == 0) break;
        bool ended = false;
        if (source.device) {
          for (size_t i = 0; i < n; ++i)
            if (buffer_[i] == kEndOfFile) {
              n = i;
              ended = true;
              break;
            }
        }
        target.write(std::span<const uint8_t>(buffer_.data(), n));
        if (ended) break;
      }
    } catch (const dos::Error& e) {
      stop_for(e, false, target_name);
    }
  }

  // A copy that is not finished is dropped when its handle goes: the old file stays.
  dos::File create(const std::string& target) {
    try {
      return dos::File::create(dos_, target);
    } catch (const dos::Error& e) {
      stop_for(e, true, target);
    }
  }

  // Closes the target; a copy that could not be written whole is not left behind.
  void finish(dos::File& target, const std::string& name) {
    try {
      target.close();
    } catch (const dos::Error& e) {
      stop_for(e, false, name);
    }
  }

 private:
  dos::Kernel& dos_;
  // Part of the object, so a local Copier takes 16 KiB of stack. Its content matters only between
  // one read and the write after it.
  std::array<uint8_t, kBufferSize> buffer_;
};

// Keeps the source's date and time on the copy, as DOS does; a host that refuses only loses
// the time.
void keep_time(dos::Kernel& dos, const Source& source, const std::string& target) {
  try {
    dos.set_modified_time(target, dos.modified_time(source.full));
  } catch (const dos::Error&) {
  }
}

// The parts of the command: the sources (joined by "+") and the destination.
struct CopyArgs {
  std::vector<std::string> sources;
  std::optional<std::string> destination;
};

// Words joined by "+" form one group, and a word without a plus before it starts the next. "a+b c"
// gives the groups {a, b} and {c}: two sources and the destination c. Errors are printed here, and
// nullopt tells the caller to stop.
std::optional<CopyArgs> parse(Console& console, std::string_view args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == '/') {
      char s = i + 1 < args.size() ? upper(args.substr(i + 1, 1))[0] : '\0';
      // Copies are byte for byte whatever /A or /B says; /V has nothing to verify here.
      if (s != 'A' && s != 'B' && s != 'V') {
        console.print_line(msg::kInvalidParameter);
        return std::nullopt;
      }
      // A blank takes the switch's place, so "a/b" leaves the word "a" and whatever follows the
      // switch starts a new word.
      text += ' ';
      ++i;
    } else if (args[i] == '+') {
      text += " + ";
    } else {
      text += args[i];
    }
  }
  std::vector<std::vector<std::string>> groups;
  bool join = false;
  for (std::string& w : split_words(text)) {
    if (w == "+") {
      // A plus with nothing before it is ignored, and so is one with nothing after it: "a+" parses
      // like "a".
      join = !groups.empty();
      continue;
    }
    if (join)
      groups.back().push_back(std::move(w));
    else
      groups.push_back({std::move(w)});
    join = false;
  }
  if (groups.empty()) {
    console.print_line(msg::kRequiredParameter);
    return std::nullopt;
  }
  // The destination must be a single name, so "a b+c" is refused as well as "a b c".
  if (groups.size() > 2 || (groups.size() == 2 && groups[1].size() > 1)) {
    console.print_line(msg::kTooManyParameters);
    return std::nullopt;
  }
  CopyArgs out;
  out.sources = groups[0];
  if (groups.size() == 2) out.destination = groups[1][0];
  return out;
}

// Where the copies go: into a directory under their own names, through a template, to a
// device, or all into one file.
struct Destination {
  std::string name;    // as typed (for "copy a+b", the first source)
  std::string prefix;  // the directory each copy goes into, when they go into one
  bool to_device = false;
  bool to_directory = false;
  bool by_template = false;
  bool joining = false;  // the sources are joined into one file

  std::string target_for(const Source& s) const {
    if (to_device) return name;
    if (to_directory) return prefix + s.name;
    if (by_template) return prefix + apply_template(s.name, split_last(name).last);
    return name;
  }
};

bool ends_in_separator(const std::string& name) {
  return !name.empty() && (name.back() == '\\' || name.back() == '/' || name.back() == ':');
}

Destination destination_of(dos::Kernel& dos, const CopyArgs& parsed, bool wildcards) {
  Destination d;
  d.name = parsed.destination.value_or("");
  d.to_device = !d.name.empty() && dos.is_device_name(d.name);
  d.to_directory = d.name.empty() || ends_in_separator(d.name) || is_directory(dos, d.name);
  d.by_template = !d.to_device && !d.to_directory && has_wildcards(split_last(d.name).last);
  d.prefix = d.name;
  if (d.to_directory && !d.name.empty() && !ends_in_separator(d.name)) d.prefix += '\\';
  if (d.by_template) d.prefix = split_last(d.name).directory;
  d.joining = parsed.sources.size() > 1 || (wildcards && !d.to_device && !d.to_directory && !d.by_template);
  if (d.joining && !parsed.destination) {
    // "copy a+b" adds b to a.
    d.to_directory = false;
    d.name = parsed.sources[0];
  }
  return d;
}

std::string full_target_name(dos::Kernel& dos, const std::string& target) {
  try {
    return dos.full_name(target);
  } catch (const dos::Error& e) {
    stop_for(e, true, target);
  }
}

// All sources into one file; a source that is the target itself (after the first) is skipped.
void copy_joined(Console& console, Copier& copier, const std::vector<Source>& sources,
                 const Destination& dest) {
  std::string target = dest.to_directory ? dest.prefix + sources[0].name : dest.name;
  std::string target_full = full_target_name(console.dos(), target);
  dos::File out = copier.create(target);
  bool first = true;
  for (const Source& s : sources) {
    console.print_line(s.shown);
    if (!first && s.full == target_full) {
      console.print_line(msg::kContentLost);
      continue;
    }
    first = false;
    copier.pour(s, out, target_full);
  }
  copier.finish(out, target_full);
}

// Each source to its own target; the count of copies made goes up as each is finished.
void copy_each(Console& console, Copier& copier, const std::vector<Source>& sources, const Destination& dest,
               bool wildcards, int& copied) {
  dos::Kernel& dos = console.dos();
  for (const Source& s : sources) {
    std::string target = dest.target_for(s);
    std::string target_full = full_target_name(dos, target);
    if (target_full == s.full && !s.device) throw Stop{std::string(msg::kCopiedOntoItself)};
    if (wildcards) console.print_line(s.shown);
    dos::File out = copier.create(target);
    copier.pour(s, out, target_full);
    copier.finish(out, target_full);
    if (!s.device && !dest.to_device) keep_time(dos, s, target);
    ++copied;
  }
}

}  // namespace

void copy_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::optional<CopyArgs> parsed = parse(console, args);
  if (!parsed) return;

  bool wildcards = false;
  std::vector<Source> sources;
  for (const std::string& spec : parsed->sources) {
    std::vector<Source> found = sources_of(dos, spec, wildcards);
    sources.insert(sources.end(), found.begin(), found.end());
  }
  Destination dest = destination_of(dos, *parsed, wildcards);

  bool unknown_drive = names_unknown_drive(dos, dest.name);
  for (const std::string& spec : parsed->sources)
    unknown_drive = unknown_drive || names_unknown_drive(dos, spec);
  Copier copier(dos);
  int copied = 0;
  try {
    if (unknown_drive) throw Stop{std::string(msg::kInvalidDrive)};
    if (sources.empty()) throw Stop{std::string(msg::kFileNotFound)};
    if (dest.joining) {
      copy_joined(console, copier, sources, dest);
      copied = 1;
    } else {
      copy_each(console, copier, sources, dest, wildcards, copied);
    }
  } catch (const Stop& stop) {
    if (!stop.message.empty()) console.print_line(stop.message);
  }
  char count[48];
  std::snprintf(count, sizeof count, "%9d File(s) copied", copied);
  console.print_line(count);
}

}  // namespace command
