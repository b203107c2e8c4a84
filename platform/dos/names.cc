/*
 * Checks, cuts and compares DOS names without touching the host's folders. Names from programs go
 * through parse, which cuts them to components and settles devices, "." and ".."; format turns the
 * result back into text. Names from the host go through dos_name_of_host, which never cuts: an
 * entry either is a whole 8.3 name already or stays unseen. Pattern compares names in the
 * blank-padded eleven-character form of fcb_form, either character by character or as words. The
 * only shared data are two constant tables, the device names and the accepted characters.
 */
#include "platform/dos/names.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/dos/error.h"

namespace dos::names {

namespace {

// Kept in upper case, because equal_upper converts only its second argument and dos_name_of_host
// compares its own upper-case result directly. A name added here with another first letter or
// length must also pass the quick test in dos_name_of_host, or files of that name would become
// visible.
constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "LPT1", "LPT2",
                                         "LPT3", "COM1", "COM2", "COM3", "COM4", "CLOCK$"};

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool equal_upper(std::string_view upper_name, std::string_view s) {
  if (upper_name.size() != s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (upper_name[i] != upper(s[i])) return false;
  return true;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Each character DOS accepts in a file name (letters, digits and a few others) as it stands
// in the name, in upper case; 0 for the rest. Every name of a folder listing passes here.
constexpr std::array<char, 256> kNameChars = [] {
  std::array<char, 256> t{};
  for (char c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = t[size_t(c - 'A' + 'a')] = c;
  for (char c = '0'; c <= '9'; ++c) t[size_t(c)] = c;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) t[size_t(c)] = c;
  return t;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed; their
// entries are 0, so they are refused.
char name_char(char c) { return kNameChars[static_cast<unsigned char>(c)]; }
bool is_name_char(char c) { return name_char(c) != 0; }

[[noreturn]] void bad_name(std::string_view name) {
  throw Error(Err::bad_file_name, "Bad file name: " + std::string(name));
}

}  // namespace

// Only the first two characters count, so "C:X" has a prefix and "LPT1:" has none.
std::optional<char> drive_prefix(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return upper(name[0]);
  return std::nullopt;
}

// Nothing is cut here: nine characters before the dot or four after it give nullopt. A second dot
// falls into the extension and is refused there as a character that no name may hold.
std::optional<std::string> canonical_component(std::string_view component, bool wildcards) {
  if (component == "." || component == "..") return std::nullopt;
  size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  for (char c : component.substr(0, dot == std::string_view::npos ? component.size() : dot))
    if (!is_name_char(c) && !(wildcards && is_wildcard(c))) return std::nullopt;
  for (char c : ext)
    if (!is_name_char(c) && !(wildcards && is_wildcard(c))) return std::nullopt;
  std::string out;
  out.reserve(12);
  for (char c : base) out += upper(c);
  // The dot is written only with an extension, so "X." and "X" get the same form and compare
  // equal.
  if (!ext.empty()) {
    out += '.';
    for (char c : ext) out += upper(c);
  }
  return out;
}

std::optional<std::string> dos_component(std::string_view component, bool wildcards) {
  size_t dot = component.find('.');
  if (dot == std::string_view::npos) return canonical_component(component.substr(0, 8), wildcards);
  std::string_view ext = component.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;  // two dots: no name to cut
  // "LONGFILENAME.TEXT" becomes "LONGFILE.TEX". Cutting comes before checking, so a bad character
  // in the part cut off does no harm.
  std::string cut(component.substr(0, std::min<size_t>(dot, 8)));
  cut += '.';
  cut += ext.substr(0, 3);
  return canonical_component(cut, wildcards);
}

std::optional<std::string> device_of(std::string_view component) {
  std::string_view stem = component;
  // One colon at the end is dropped before the comparison, so "LPT1:" is looked up as "LPT1". What
  // follows the first dot plays no part in the lookup, hence "nul.txt" gives "NUL".
  if (!stem.empty() && stem.back() == ':') stem.remove_suffix(1);
  size_t dot = stem.find('.');
  std::string_view base = stem.substr(0, dot);
  for (std::string_view d : kDevices)
    if (equal_upper(d, base)) {
      // "PRN:" stands alone; "NUL.TXT" is NUL too, but "PRN:.TXT" is no name at all.
      if (stem.size() != component.size() && dot != std::string_view::npos) return std::nullopt;
      return std::string(d);
    }
  return std::nullopt;
}

std::optional<std::string> dos_name_of_host(std::string_view host_name) {
  std::array<char, 12> name;
  uint16_t lower_case = 0;
  const size_t size = dos_name_of_host(host_name, name, lower_case);
  if (size == 0) return std::nullopt;
  return std::string(name.data(), size);
}

// A host name is seen when it already is a whole 8.3 name: no cut, no trailing dot.
size_t dos_name_of_host(std::string_view host_name, std::array<char, 12>& out, uint16_t& lower_case) {
  const size_t size = host_name.size();
  // Refusing more than 12 characters here also keeps the shifts below within the two words.
  if (size == 0 || size > out.size()) return 0;
  size_t dot = size;
  unsigned lower = 0;
  // The name is gathered in two words and stored once: stored a character at a time, it was
  // read back as words by the listing before the stores were done, which stalled every name.
  uint64_t head = 0;
  uint32_t tail = 0;
  for (size_t i = 0; i < size; ++i) {
    const char h = host_name[i];
    char c = name_char(h);
    if (c != 0) {
      // The table gives upper case, so a difference means a lower-case letter. "aB.c" sets bits 11
      // and 8, which makes 0x900.
      lower |= unsigned(c != h) << (11 - i);
    } else if (h == '.' && dot == size) {
      dot = i;
      c = '.';
    } else {
      return 0;
    }
    if (i < 8)
      head |= uint64_t(static_cast<uint8_t>(c)) << (8 * i);
    else
      tail |= uint32_t(static_cast<uint8_t>(c)) << (8 * (i - 8));
  }
  // Without a dot, `dot` is still `size`, so this also refuses a plain name of more than eight
  // characters. With one, size - dot counts the dot itself: 2 to 4 stands for an extension of one
  // to three characters.
  if (dot == 0 || dot > 8 || (dot < size && (size - dot < 2 || size - dot > 4))) return 0;
  // Character i was put at bits 8i, which is memory order only on a little-endian machine;
  // elsewhere the bytes are swapped before they are stored. Places past the name stay 0, which
  // gives the NUL after it.
  if constexpr (std::endian::native == std::endian::big) {
    head = __builtin_bswap64(head);
    tail = __builtin_bswap32(tail);
  }
  std::memcpy(out.data(), &head, sizeof head);
  std::memcpy(out.data() + 8, &tail, sizeof tail);
  lower_case = uint16_t(lower);
  // Shadowed by the device in every folder. Every device's name is three to six characters
  // and starts with one of a few letters, so most names are passed at a glance.
  if (dot < 3 || dot > 6) return size;
  switch (out[0]) {
    case 'A':
    case 'C':
    case 'L':
    case 'N':
    case 'P':
      break;
    default:
      return size;
  }
  // Only the part before the dot is compared, so a host file "con.txt" is hidden just as "con" is.
  const std::string_view stem(out.data(), dot);
  for (std::string_view d : kDevices)
    if (stem == d) return 0;
  return size;
}

// Characters are checked first, over the whole name, then the components are applied from left to
// right to the starting directory. An error leaves by exception, so a caller never gets a
// half-filled Path.
Path parse(std::string_view name, char current_drive,
           const std::function<std::vector<std::string>(char)>& current_dir, bool wildcards) {
  if (name.empty()) bad_name(name);
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || std::string_view("\"<>|+,;=[] ").find(c) != std::string_view::npos)
      bad_name(name);
    if (!wildcards && is_wildcard(c)) bad_name(name);
  }
  Path path;
  std::optional<char> drive = drive_prefix(name);
  path.drive = drive.value_or(upper(current_drive));
  std::string_view rest = drive ? name.substr(2) : name;

  bool absolute = !rest.empty() && is_separator(rest[0]);
  // A relative name starts from the current directory of its own drive: "D:X" asks for that of D,
  // whatever the current drive is. An absolute name starts with no directories and never calls
  // current_dir.
  if (!absolute) path.dirs = current_dir(path.drive);
  if (absolute) rest.remove_prefix(1);

  // Split into components; the last one is whatever follows the final separator.
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || is_separator(rest[i])) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  // A single trailing separator names the directory itself.
  bool trailing = parts.size() > 1 && parts.back().empty();
  // The empty part is removed but `trailing` is remembered, so in "TOLVACGA\" the last component
  // goes to `dirs` and `last` stays empty. If what remains is empty too, as in "\\", there were
  // two separators in a row.
  if (trailing) parts.pop_back();
  if (trailing && parts.back().empty())
    throw Error(Err::path_not_found, "Path not found: " + std::string(name));

  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    bool last = i + 1 == parts.size();
    if (part.empty()) {
      if (last && parts.size() == 1) break;  // "C:" or "\" alone
      throw Error(Err::path_not_found, "Path not found: " + std::string(name));
    }
    // The drive's colon is already gone, so the one colon still accepted is that ending a device
    // name in last place, as in "PRN:".
    if (part.find(':') != std::string_view::npos) {
      if (last && !trailing && device_of(part) && part.find(':') == part.size() - 1) {
      } else {
        bad_name(name);
      }
    }
    if (part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, so "C:\..\X" is the same as "C:\X".
      if (!path.dirs.empty()) path.dirs.pop_back();
      continue;
    }
    if (last && !trailing) {
      // Devices are looked for before the component is cut or checked, since the colon of "PRN:"
      // would not pass dos_component. The directories gathered so far stay in `dirs`, but format
      // ignores them for a device.
      if (std::optional<std::string> dev = device_of(part)) {
        path.device = *dev;
        path.last = *dev;
        break;
      }
      std::optional<std::string> c = dos_component(part, wildcards);
      if (!c) bad_name(name);
      path.last = *c;
    } else {
      // Reached with a wildcard only when the caller allowed them; otherwise the check at the top
      // has already refused the name with Err::bad_file_name.
      for (char ch : part)
        if (is_wildcard(ch)) throw Error(Err::path_not_found, "Path not found: " + std::string(name));
      std::optional<std::string> c = dos_component(part);
      // A device's name cannot serve as a directory, so "C:\NUL\X" and "PRN\" are both bad names.
      if (!c || device_of(*c)) bad_name(name);
      path.dirs.push_back(*c);
    }
  }
  return path;
}

std::array<char, 11> fcb_form(std::string_view name83) {
  std::array<char, 11> out;
  out.fill(' ');
  if (name83 == "." || name83 == "..") {
    for (size_t i = 0; i < name83.size(); ++i) out[i] = '.';
    return out;
  }
  size_t dot = name83.find('.');
  std::string_view base = name83.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name83.substr(dot + 1);
  auto fill = [&](std::string_view field, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < field.size(); ++i) {
      // "*" fills the rest of its own field only, and what follows it there is ignored: "A*B.T"
      // becomes "A", seven "?", "T" and two blanks.
      if (field[i] == '*') {
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = upper(field[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool matches(std::string_view name83, std::string_view pattern83) {
  return Pattern(pattern83).matches(name83);
}

Pattern::Pattern(std::string_view pattern83) : fcb_(fcb_form(pattern83)) {
  auto all_any = [&](size_t from, size_t to) {
    return std::all_of(fcb_.begin() + long(from), fcb_.begin() + long(to), [](char c) { return c == '?'; });
  };
  any_base_ = all_any(0, 8);
  any_extension_ = all_any(8, 11);
  for (size_t i = 0; i < 11; ++i) {
    // A "?" leaves its byte 0 in both words, so any character passes there, the padding blank
    // included. For "X.P*" the extension wants 0x000050 and cares about 0x0000FF.
    if (fcb_[i] == '?') continue;
    const auto c = static_cast<uint8_t>(fcb_[i]);
    if (i < 8) {
      base_want_ |= uint64_t(c) << (8 * i);
      base_care_ |= uint64_t(0xFF) << (8 * i);
    } else {
      extension_want_ |= uint32_t(c) << (8 * (i - 8));
      extension_care_ |= uint32_t(0xFF) << (8 * (i - 8));
    }
  }
}

bool Pattern::matches_listed(const std::array<char, 12>& name, size_t size) const {
  // Character i at bits 8i, whatever the machine's byte order.
  uint64_t head;
  std::memcpy(&head, name.data(), sizeof head);
  if constexpr (std::endian::native == std::endian::big) head = __builtin_bswap64(head);
  // The first "." among the first eight (the lowest byte that is one); else the ninth or none.
  const uint64_t x = head ^ 0x2E2E2E2E2E2E2E2Eu;
  // Subtracting can also mark a byte above a real match through the borrow, but never one below
  // the first match, and only the lowest mark is used.
  const uint64_t dots = (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
  const size_t dot = dots ? size_t(std::countr_zero(dots)) / 8 : (size > 8 && name[8] == '.') ? 8 : size;
  // Eight is handled apart because shifting a 64-bit word by 64 is undefined. For "X.PLF" the dot
  // is at 1 and the mask 0xFF, so the seven bytes after the "X" become blanks, as in fcb_.
  const uint64_t in_base = dot >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * dot)) - 1;
  const uint64_t base = (head & in_base) | (0x2020202020202020u & ~in_base);
  if (((base ^ base_want_) & base_care_) != 0) return false;
  uint32_t extension = 0x202020;
  if (dot < size) {
    const size_t length = size - dot - 1;  // at most three, and the bytes after it are there
    uint32_t e = 0;
    for (size_t i = 0; i < 3; ++i) e |= uint32_t(static_cast<uint8_t>(name[dot + 1 + i])) << (8 * i);
    const uint32_t in_extension = (uint32_t(1) << (8 * length)) - 1;
    extension = (e & in_extension) | (extension & ~in_extension);
  }
  return ((extension ^ extension_want_) & extension_care_) == 0;
}

bool Pattern::matches(std::string_view name83) const {
  // These go through fcb_form, since the dot search below would take a leading dot for the end of
  // an empty base, whereas "." and ".." keep their dots in the base field.
  if (name83.empty() || name83.front() == '.') {  // "." and ".."
    const std::array<char, 11> n = fcb_form(name83);
    for (size_t i = 0; i < 11; ++i)
      if (fcb_[i] != '?' && fcb_[i] != n[i]) return false;
    return true;
  }
  // The common case, a plain name, without building its eleven characters first.
  const size_t dot = std::min(name83.find('.'), name83.size());
  // Compares one field and reads a blank wherever the name has run out. With no dot in the name,
  // the extension starts past the end and is all blanks, so "X" matches "X.*" but not "X.T".
  auto field = [&](size_t from, size_t end, size_t at, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      const char c = from + i < end ? upper(name83[from + i]) : ' ';
      if (fcb_[at + i] != '?' && fcb_[at + i] != c) return false;
    }
    return true;
  };
  return (any_base_ || field(0, dot, 0, 8)) && (any_extension_ || field(dot + 1, name83.size(), 8, 3));
}

std::string format(const Path& path) {
  if (!path.device.empty()) return path.device;
  std::string out{path.drive, ':', '\\'};
  for (size_t i = 0; i < path.dirs.size(); ++i) {
    if (i) out += '\\';
    out += path.dirs[i];
  }
  if (!path.last.empty()) {
    // `out` already ends in a backslash when there are no directories: "C:\X.PLF" needs no second
    // one, while "C:\TOLVACGA" does before the name.
    if (!path.dirs.empty()) out += '\\';
    out += path.last;
  }
  return out;
}

}  // namespace dos::names
