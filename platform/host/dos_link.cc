/*
 * Turns the text of a DOS link into a DosLink, or throws at the first line it cannot accept.
 * read_dos_link walks the text line by line: the first line must carry the marker and the program,
 * and later lines go by their key to the autoexec lines, the folder, the mounts or the DOSBox
 * settings. For a setting, dosbox_section, kHostReaching and check_value decide in that order
 * whether it exists, may come from a link and has a usable value. Names are parsed here but not
 * looked up on a drive; run_dos_link does that afterwards.
 */
#include "platform/host/dos_link.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/link_file.h"

namespace fs = std::filesystem;

namespace host {

namespace {

struct Setting {
  std::string_view key, section;
};

// DOSBox 0.74's settings, as its own configuration file names them.
constexpr std::array kSettings = {
    Setting{"fullscreen", "sdl"},
    Setting{"fulldouble", "sdl"},
    Setting{"fullresolution", "sdl"},
    Setting{"windowresolution", "sdl"},
    Setting{"output", "sdl"},
    Setting{"autolock", "sdl"},
    Setting{"sensitivity", "sdl"},
    Setting{"waitonerror", "sdl"},
    Setting{"priority", "sdl"},
    Setting{"mapperfile", "sdl"},
    Setting{"usescancodes", "sdl"},
    Setting{"language", "dosbox"},
    Setting{"machine", "dosbox"},
    Setting{"captures", "dosbox"},
    Setting{"memsize", "dosbox"},
    Setting{"frameskip", "render"},
    Setting{"aspect", "render"},
    Setting{"scaler", "render"},
    Setting{"core", "cpu"},
    Setting{"cputype", "cpu"},
    Setting{"cycles", "cpu"},
    Setting{"cycleup", "cpu"},
    Setting{"cycledown", "cpu"},
    Setting{"nosound", "mixer"},
    Setting{"rate", "mixer"},
    Setting{"blocksize", "mixer"},
    Setting{"prebuffer", "mixer"},
    Setting{"mpu401", "midi"},
    Setting{"mididevice", "midi"},
    Setting{"midiconfig", "midi"},
    Setting{"sbtype", "sblaster"},
    Setting{"sbbase", "sblaster"},
    Setting{"irq", "sblaster"},
    Setting{"dma", "sblaster"},
    Setting{"hdma", "sblaster"},
    Setting{"sbmixer", "sblaster"},
    Setting{"oplmode", "sblaster"},
    Setting{"oplemu", "sblaster"},
    Setting{"oplrate", "sblaster"},
    Setting{"gus", "gus"},
    Setting{"gusrate", "gus"},
    Setting{"gusbase", "gus"},
    Setting{"gusirq", "gus"},
    Setting{"gusdma", "gus"},
    Setting{"ultradir", "gus"},
    Setting{"pcspeaker", "speaker"},
    Setting{"pcrate", "speaker"},
    Setting{"tandy", "speaker"},
    Setting{"tandyrate", "speaker"},
    Setting{"disney", "speaker"},
    Setting{"joysticktype", "joystick"},
    Setting{"timed", "joystick"},
    Setting{"autofire", "joystick"},
    Setting{"swap34", "joystick"},
    Setting{"buttonwrap", "joystick"},
    Setting{"serial1", "serial"},
    Setting{"serial2", "serial"},
    Setting{"serial3", "serial"},
    Setting{"serial4", "serial"},
    Setting{"xms", "dos"},
    Setting{"ems", "dos"},
    Setting{"umb", "dos"},
    Setting{"keyboardlayout", "dos"},
    Setting{"ipx", "ipx"},
};

// Settings that name host files, ports or the network: a link can come from anywhere on a
// drive, even from a DOS program, and must not reach the host through them.
constexpr std::array<std::string_view, 9> kHostReaching = {
    "captures", "language", "mapperfile", "serial1", "serial2", "serial3", "serial4", "ipx", "midiconfig"};

// Entries here and in kCores must be in lower case, because check_value lowers a value before
// looking it up.
constexpr std::array<std::string_view, 12> kMachines = {
    "hercules", "cga",         "tandy",       "pcjr",          "ega",        "vgaonly",
    "svga_s3",  "svga_et3000", "svga_et4000", "svga_paradise", "vesa_nolfb", "vesa_oldvbe"};
constexpr std::array<std::string_view, 4> kCores = {"auto", "dynamic", "normal", "simple"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Splits at runs of blanks and tabs and knows no quotes, so a name with a blank in it comes out as
// two words.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = s.find_first_not_of(" \t", at)) != std::string_view::npos) {
    size_t end = s.find_first_of(" \t", at);
    out.emplace_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end;
  }
  return out;
}

bool is_number(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// What is wrong with a value DOSBox would otherwise quietly replace by its default; empty when
// nothing is.
std::string check_value(std::string_view key, std::string_view value) {
  std::string v = lower(value);
  if (key == "machine" && !one_of(kMachines, v)) return "DOSBox has no machine " + std::string(value);
  if (key == "core" && !one_of(kCores, v)) return "DOSBox has no core " + std::string(value);
  // At most two digits get as far as std::stoi, so a long number cannot make it throw. 0 and 64
  // fail the range, and 016 fails on its length.
  if (key == "memsize" && (!is_number(v) || v.size() > 2 || std::stoi(v) < 1 || std::stoi(v) > 63))
    return "memsize is a number of megabytes from 1 to 63";
  if (key == "cycles") {
    std::vector<std::string> parts = words(v);
    // Each word is judged by itself: `max 80% limit 20000` passes as a name, a percentage, a name
    // and a number. A lone % fails, as digits must come before it.
    bool good = !parts.empty();
    for (const std::string& p : parts)
      good = good && (p == "auto" || p == "max" || p == "fixed" || p == "limit" || is_number(p) ||
                      (p.size() > 1 && p.back() == '%' && is_number(p.substr(0, p.size() - 1))));
    if (!good) return "cycles is auto, max, fixed N, N, or those with a limit or a percentage";
  }
  return "";
}

// "E" or "E:", a letter DOSBox may give a drive.
std::optional<char> drive_letter(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return std::nullopt;
  char c = upper_case(word)[0];
  // Z is left out because DOSBox keeps it for its own built-in drive.
  if (c < 'A' || c > 'Y') return std::nullopt;
  return c;
}

// Binds the link's name and a line number, so that parsing code gives only the reason. A call
// never returns, which is why code after a failed check, such as `*letter` in read_mount, may rely
// on the check.
class LinkError {
 public:
  LinkError(const std::string& link, int line) : link_(link), line_(line) {}
  [[noreturn]] void operator()(const std::string& why) const { refuse_link_line(link_, line_, why); }

 private:
  std::string link_;
  int line_;
};

DosLinkMount read_mount(std::string_view key, std::string_view value, int line, const LinkError& refuse) {
  DosLinkMount m;
  m.line = line;
  m.image = key == "imgmount";
  std::vector<std::string> w = words(value);
  std::optional<char> letter = w.empty() ? std::nullopt : drive_letter(w[0]);
  if (!letter) refuse(std::string(key) + " is a drive letter (A to Y) and what it holds");
  m.letter = *letter;
  for (size_t i = 1; i < w.size(); ++i) {
    // A -t at the end of the line has no type after it, so it falls through and is refused as an
    // option.
    if (lower(w[i]) == "-t" && i + 1 < w.size()) {
      m.type = lower(w[++i]);
      continue;
    }
    if (w[i].starts_with("-")) refuse(std::string(key) + " takes no option " + w[i] + " from a DOS link");
    m.names.push_back(upper_case(w[i]));
  }
  if (m.names.empty()) refuse(std::string(key) + " " + std::string(1, m.letter) + " names nothing to mount");
  if (!m.image && m.names.size() > 1) refuse("mount takes one folder (imgmount takes several images)");
  if (!m.image && !(m.type.empty() || m.type == "dir" || m.type == "cdrom" || m.type == "floppy"))
    refuse("mount's types are dir, cdrom and floppy");
  if (m.type == "dir") m.type.clear();
  if (m.image) {
    for (const std::string& name : m.names) {
      // Takes what follows the last dot, backslash or colon. With none of them, npos + 1 wraps to
      // 0 and the whole name is taken, so a file called just ISO would pass for a disc; the search
      // for a dot below refuses it.
      std::string ext = name.substr(name.find_last_of(".\\:") + 1);
      bool disc = ext == "ISO" || ext == "CUE", floppy = ext == "IMG" || ext == "IMA";
      if ((!disc && !floppy) || name.find('.') == std::string::npos)
        refuse(name + " is no disc or floppy image (.ISO, .CUE, .IMG, .IMA)");
      // Without a type, the first image decides: GAME.CUE gives iso, DISK1.IMG gives floppy, and
      // later images leave it alone.
      if (m.type.empty()) m.type = disc ? "iso" : "floppy";
    }
    if (m.type == "cdrom") m.type = "iso";
    if (m.type != "iso" && m.type != "floppy") refuse("imgmount's types are iso and floppy");
  }
  return m;
}

}  // namespace

void refuse_link_line(const std::string& link, int line, const std::string& why) {
  throw dos::Error(dos::Err::bad_file_name, link + ", line " + std::to_string(line) + ": " + why);
}

std::optional<std::string_view> dosbox_section(std::string_view key) {
  for (const Setting& s : kSettings)
    if (s.key == key) return s.section;
  return std::nullopt;
}

DosLink read_dos_link(std::string_view text, const std::string& link_name) {
  // Ctrl-Z ends a DOS text, so nothing after it is read or checked. Without one, find gives npos
  // and the whole text stays.
  text = text.substr(0, text.find('\x1a'));
  DosLink link;
  std::vector<std::pair<std::string, std::string>> settings;  // section, line
  int number = 0;
  size_t at = 0;
  // With `<=` an empty text still gets one pass and is refused for its missing marker. A text
  // ending in a line break yields one more empty line, which is counted and then skipped as blank.
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    std::string_view raw = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // CR LF is one break, and so is a lone CR or LF, which keeps the line numbers right. After the
    // last line, `at` goes past the size to end the loop.
    at = end == std::string_view::npos ? text.size() + 1 : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++number;
    LinkError refuse(link_name, number);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and so be
    // refused as control characters.
    for (char c : raw)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) refuse("a control character");
    std::string_view line = trim_blanks(raw);
    if (number == 1) {
      if (!line.starts_with(dos::kDosLinkMagic))
        refuse("a DOS link starts with " + std::string(dos::kDosLinkMagic));
      std::vector<std::string> w = words(line.substr(dos::kDosLinkMagic.size()));
      if (w.empty()) refuse("the link names no DOS program");
      link.program = upper_case(w[0]);
      // The arguments are cut from the line, not rebuilt from the words, so their case and inner
      // blanks survive: `GAME.EXE -a   b` gives `-a   b`.
      std::string_view rest = trim_blanks(line.substr(dos::kDosLinkMagic.size()));
      link.arguments = std::string(trim_blanks(rest.substr(w[0].size())));
      continue;
    }
    if (line.empty() || line.starts_with("#")) continue;
    // Only the first = splits the line, so `autoexec=set A=1` keeps the value `set A=1`.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) refuse("a setting is key=value");
    std::string key = lower(trim_blanks(line.substr(0, equals)));
    std::string value(trim_blanks(line.substr(equals + 1)));
    if (key == "autoexec") {
      if (value.empty()) refuse("autoexec= names no line to run");
      link.autoexec.push_back(value);
    } else if (key == "folder") {
      if (value.empty()) refuse("folder= names no folder");
      link.folder = upper_case(value);
      link.folder_line = number;
    } else if (key == "mount" || key == "imgmount") {
      link.mounts.push_back(read_mount(key, value, number, refuse));
    } else if (std::optional<std::string_view> section = dosbox_section(key)) {
      if (one_of(kHostReaching, key)) refuse(key + " reaches the host and is not set from a DOS link");
      if (std::string why = check_value(key, value); !why.empty()) refuse(why);
      settings.emplace_back(std::string(*section), key + "=" + value);
    } else {
      refuse("DOSBox has no setting " + key);
    }
  }
  // A link may mix sections freely, so settings are grouped at the end, sections in order of first
  // use. From cycles=max, ems=false and core=normal come [cpu] with cycles and core, then [dos]
  // with ems.
  std::vector<std::string> order;
  for (const auto& [section, line] : settings)
    if (std::find(order.begin(), order.end(), section) == order.end()) order.push_back(section);
  for (const std::string& section : order) {
    link.settings += "[" + section + "]\r\n";
    for (const auto& [s, line] : settings)
      if (s == section) link.settings += line + "\r\n";
  }
  return link;
}

}  // namespace host
