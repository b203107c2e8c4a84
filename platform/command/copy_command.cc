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

// A target goes through create, one or more calls of pour, then finish; when pour throws, the
// caller has to call abandon instead. The caller holds the target handle throughout, while pour
// opens its own source handle and closes it on success and failure alike. Failures leave create,
// pour and finish as a Stop.
class Copier {
 public:
  explicit Copier(dos::Kernel& dos) : dos_(dos) {}

  // Appends the source to the open target. A device source ends at its first Ctrl-Z.
  void pour(const Source& source, int target, std::string_view target_name) {
    int in = -1;
    try {
      in = dos_.open(source.full, dos::Access::read);
    } catch (const dos::Error& e) {
      stop_for(e, false, source.full);
    }
    try {
      for (;;) {
        size_t n = 0;
        try {
          n = dos_.read(in, buffer_);
        } catch (const dos::Error& e) {
          // A device fault while reading gets its own text, which names the source. Other errors
          // go to the outer handler, which names the target. Stop is no dos::Error, so that
          // handler does not catch it and the handle is not closed twice.
          if (e.code() != dos::Err::device_fault) throw;
          close_quietly(in);
          throw Stop{std::string(msg::kReadFault) + source.full};
        }
        if (n == 0) break;
        bool ended = false;
        if (source.device) {
          for (size_t i = 0; i < n; ++i)
            if (buffer_[i] == kEndOfFile) {
              // Cuts the block just before the Ctrl-Z: with the mark at index 5, five bytes are
              // written and the mark is not.
              n = i;
              ended = true;
              break;
            }
        }
        dos_.write(target, std::span<const uint8_t>(buffer_.data(), n));
        if (ended) break;
      }
    } catch (const dos::Error& e) {
      close_quietly(in);
      stop_for(e, false, target_name);
    }
    close_quietly(in);
  }

  int create(const std::string& target) {
    try {
      return dos_.create(target);
    } catch (const dos::Error& e) {
      stop_for(e, true, target);
    }
  }

  // Closes the target; a copy that could not be written whole is not left behind.
  void finish(int target, const std::string& name) {
    try {
      // A close that fails counts as a failed copy, so the file is not added to the count.
      dos_.close(target);
    } catch (const dos::Error& e) {
      stop_for(e, false, name);
    }
  }

  // Runs while another failure is on its way to the user, so an error here is swallowed and does
  // not replace it.
  void abandon(int target) {
    try {
      dos_.abandon(target);
    } catch (const dos::Error&) {
    }
  }

 private:
  void close_quietly(int handle) {
    try {
      dos_.close(handle);
    } catch (const dos::Error&) {
    }
  }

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

}  // namespace

// Gathers the sources, settles what kind of target is meant, then joins them into one file or
// copies them one by one. Failures in that last stage arrive as Stop and are printed just before
// the count. A line that parse refuses returns early, without a count.
void copy_command(Console& console, std::string_view args) {
  dos::Kernel& dos = console.dos();
  std::optional<CopyArgs> parsed = parse(console, args);
  if (!parsed) return;

  bool wildcards = false;
  std::vector<Source> sources;
  // The list is complete before a target is created, so a new copy cannot turn up among its own
  // sources.
  for (const std::string& spec : parsed->sources) {
    std::vector<Source> found = sources_of(dos, spec, wildcards);
    sources.insert(sources.end(), found.begin(), found.end());
  }

  // Where the copies go: into a directory under their own names, through a template, to a
  // device, or all into one file.
  std::string dest = parsed->destination.value_or("");
  bool to_device = !dest.empty() && dos.is_device_name(dest);
  bool to_directory = dest.empty() || dest.back() == '\\' || dest.back() == '/' || dest.back() == ':' ||
                      is_directory(dos, dest);
  bool by_template = !to_device && !to_directory && has_wildcards(split_last(dest).last);
  std::string dest_prefix = dest;
  if (to_directory && !dest.empty() && dest.back() != '\\' && dest.back() != '/' && dest.back() != ':')
    dest_prefix += '\\';
  if (by_template) dest_prefix = split_last(dest).directory;
  // A pattern copied to one plain name joins too: "*.txt all" puts each match into "all" when that
  // is no directory.
  bool joining = parsed->sources.size() > 1 || (wildcards && !to_device && !to_directory && !by_template);
  if (joining && !parsed->destination) {
    // "copy a+b" adds b to a.
    to_directory = false;
    dest = parsed->sources[0];
  }

  Copier copier(dos);
  int copied = 0;
  std::string stopped;
  bool unknown_drive = names_unknown_drive(dos, dest);
  for (const std::string& spec : parsed->sources)
    unknown_drive = unknown_drive || names_unknown_drive(dos, spec);
  // Holds references, so it sees `dest` and `dest_prefix` as they stand when it is called.
  auto target_for = [&](const Source& s) {
    if (to_device) return dest;
    if (to_directory) return dest_prefix + s.name;
    if (by_template) return dest_prefix + apply_template(s.name, split_last(dest).last);
    return dest;
  };
  try {
    // Comes before the test for an empty list, since an unknown drive may leave the list empty too
    // and has its own message.
    if (unknown_drive) throw Stop{std::string(msg::kInvalidDrive)};
    if (sources.empty()) throw Stop{std::string(msg::kFileNotFound)};
    if (joining) {
      // Joining into a directory takes the first source's name: "a+b docs\" writes "docs\A".
      std::string target = to_directory ? dest_prefix + sources[0].name : dest;
      std::string target_full;
      try {
        target_full = dos.full_name(target);
      } catch (const dos::Error& e) {
        stop_for(e, true, target);
      }
      int out = copier.create(target);
      try {
        bool first = true;
        for (const Source& s : sources) {
          console.print_line(s.shown);
          // The first source may be the target itself, as in "copy a+b". A later one that is the
          // target gets the message and is passed over, and the joining goes on.
          if (!first && s.full == target_full) {
            console.print_line(msg::kContentLost);
            continue;
          }
          first = false;
          copier.pour(s, out, target_full);
        }
      } catch (...) {
        // Catches Stop and everything else, so the target handle is given up before the failure
        // travels on.
        copier.abandon(out);
        throw;
      }
      copier.finish(out, target_full);
      copied = 1;
    } else {
      for (const Source& s : sources) {
        std::string target = target_for(s);
        std::string target_full;
        try {
          target_full = dos.full_name(target);
        } catch (const dos::Error& e) {
          stop_for(e, true, target);
        }
        // Compares canonical names, so different spellings of one file are caught, and does so
        // before create touches the target.
        if (target_full == s.full && !s.device) throw Stop{std::string(msg::kCopiedOntoItself)};
        if (wildcards) console.print_line(s.shown);
        int out = copier.create(target);
        try {
          copier.pour(s, out, target_full);
        } catch (...) {
          copier.abandon(out);
          throw;
        }
        copier.finish(out, target_full);
        // Follows finish because the time is set by file name, on the closed copy.
        if (!s.device && !to_device) keep_time(dos, s, target);
        ++copied;
      }
    }
  } catch (const Stop& stop) {
    stopped = stop.message;
  }
  if (!stopped.empty()) console.print_line(stopped);
  char count[48];
  std::snprintf(count, sizeof count, "%9d File(s) copied", copied);
  console.print_line(count);
}

}  // namespace command
