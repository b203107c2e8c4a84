/*
 * Turns characters and key names into the pair of scan code and character that the keyboard BIOS
 * stores. A table computed at compile time gives the scan codes of the printable ASCII characters,
 * and key_for_char() handles control characters on top of it. key_by_name() tries a single
 * character first, then the table of names, then the function keys.
 */
#include "platform/pc/keymap.h"

#include <array>
#include <cctype>
#include <string>

namespace pc {

namespace {

struct NamedKey {
  const char* name;
  KeyStroke key;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", {scan::enter, 0x0D}}, {"esc", {scan::esc, 0x1B}},    {"backspace", {scan::backspace, 0x08}},
    {"tab", {scan::tab, 0x09}},     {"space", {scan::space, ' '}}, {"up", {scan::up, 0}},
    {"down", {scan::down, 0}},      {"left", {scan::left, 0}},     {"right", {scan::right, 0}},
    {"home", {scan::home, 0}},      {"end", {scan::end, 0}},       {"pgup", {scan::page_up, 0}},
    {"pgdn", {scan::page_down, 0}}, {"ins", {scan::insert, 0}},    {"del", {scan::del, 0}},
    {"ctrl-c", {0x2E, 0x03}},       {"ctrl-break", {0, 0}},  // the BIOS stores Break as 0000h
};

// Scan codes of the printable characters of a US keyboard, by character; the shifted character
// shares its key's code. 0 where no key gives the character.
constexpr std::array<uint8_t, 128> make_char_scans() {
  // Keys in a row have consecutive scan codes, so a row needs just its first: q is 10h, w 11h, e
  // 12h. Both strings are indexed together and must have equal length.
  std::array<uint8_t, 128> t{};
  auto row = [&t](const char* plain, const char* shifted, uint8_t first) {
    for (int i = 0; plain[i]; ++i) {
      t[uint8_t(plain[i])] = uint8_t(first + i);
      t[uint8_t(shifted[i])] = uint8_t(first + i);
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
  t[' '] = scan::space;
  return t;
}
constexpr std::array<uint8_t, 128> kCharScans = make_char_scans();

// Only the first argument is folded, so the names in kNamedKeys must be in lower case.
bool same_name(std::string_view a, const char* b) {
  std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != bv[i]) return false;
  return true;
}

}  // namespace

KeyStroke key_for_char(char c) {
  uint8_t code = static_cast<uint8_t>(c);
  switch (code) {
    case 0x0D:
      return {scan::enter, code};
    case 0x1B:
      return {scan::esc, code};
    case 0x08:
      return {scan::backspace, code};
    case 0x09:
      return {scan::tab, code};
    default:
      break;
  }
  // Enter, Backspace and Tab are also Ctrl+M, Ctrl+H and Ctrl+I, so the switch above must take
  // them first. Code 03h looks up 'c' and gets scan code 2Eh.
  if (code >= 1 && code <= 26) return {kCharScans[uint8_t('a' + code - 1)], code};  // Ctrl+letter
  if (code < 128) return {kCharScans[code], code};
  return {0, code};
}

std::optional<KeyStroke> key_by_name(std::string_view name) {
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) return key_for_char(name[0]);
  for (const auto& k : kNamedKeys)
    if (same_name(name, k.name)) return k.key;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    std::string_view digits = name.substr(1);
    if (digits == "1" || digits == "2" || digits == "3" || digits == "4" || digits == "5" || digits == "6" ||
        digits == "7" || digits == "8" || digits == "9" || digits == "10") {
      int n = digits == "10" ? 10 : digits[0] - '0';
      // F10 gives 3Bh + 10 - 1 = 44h.
      return KeyStroke{uint8_t(scan::f1 + n - 1), 0};
    }
  }
  return std::nullopt;
}

}  // namespace pc
