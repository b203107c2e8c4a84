/*
 * Sends text through the kernel's standard handles, so print, read_line and ask_yes_no follow
 * redirection, and turns to the machine for peeking at keys and for clearing the screen by BIOS
 * video calls. wait_for_key picks one of the two paths by asking whether standard input is the
 * console. look_at_keyboard gives the frontend a chance to deliver a key, which take_break_key can
 * then find.
 */
#include "platform/command/console.h"

#include <cstdint>

#include "platform/command/command_line.h"
#include "platform/dos/kernel.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_bios.h"

namespace command {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kTextAttribute = 0x07;  // light grey on black
constexpr uint8_t kBlackPixels = 0x00;

// BIOS modes 0 to 3 and 7 are text, so 3 gives false and 0x13 gives true.
bool graphics_mode(uint8_t mode) { return mode >= 4 && mode != 7; }

}  // namespace

void Console::print(std::string_view text) { dos_.print(text); }

void Console::print_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  dos_.print(line);
}

std::optional<std::string> Console::read_line() {
  std::string line;
  uint8_t c = 0;
  for (;;) {
    size_t n = dos_.read(dos::kStdin, std::span<uint8_t>(&c, 1));
    if (n == 0) {
      // A last line without a newline still counts: "ab" and then the end gives "ab", and the next
      // call gives nullopt.
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    if (c == '\r') continue;
    // Bytes past the limit are read and dropped, so the tail of a long line does not turn up as
    // the next line.
    if (line.size() < kLineLimit) line += char(c);
  }
  return line;
}

void Console::wait_for_key() {
  if (!dos_.is_console(dos::kStdin)) {
    uint8_t c = 0;
    dos_.read(dos::kStdin, std::span<uint8_t>(&c, 1));
    return;
  }
  pc::Regs regs;
  regs.set_ah(pc::bios::keyboard::kReadKey);
  machine_.int86(pc::bios::kKeyboardInterrupt, regs);
}

void Console::look_at_keyboard() {
  if (!machine_.keyboard().key_pending()) machine_.idle(pc::IdleKind::break_look);
}

bool Console::take_break_key() {
  std::optional<pc::KeyStroke> key = machine_.keyboard().peek_key();
  if (!key) return false;
  bool ctrl_c = key->ascii == kCtrlC;
  // Ctrl-Break leaves a zero scan code with a zero character in the BIOS buffer.
  bool ctrl_break = key->ascii == 0 && key->scan == 0;
  if (!ctrl_c && !ctrl_break) return false;
  machine_.keyboard().pop_key();
  return true;
}

bool Console::ask_yes_no(std::string_view question) {
  for (;;) {
    print(question);
    std::optional<std::string> answer = read_line();
    if (!answer) {
      print("\r\n");
      return false;
    }
    std::string_view a = trim(*answer);
    if (a.size() == 1 && (a[0] == 'Y' || a[0] == 'y')) return true;
    if (a.size() == 1 && (a[0] == 'N' || a[0] == 'n')) return false;
  }
}

void Console::clear_screen() {
  pc::Regs regs;
  regs.set_ah(pc::bios::video::kReadMode);
  machine_.int86(pc::bios::kVideoInterrupt, regs);
  uint8_t mode = regs.al();
  // A width of 0 would wrap to column 255 below; 80 gives a last column of 79.
  uint8_t columns = regs.ah() ? regs.ah() : 80;
  uint8_t page = regs.bh();

  regs = {};
  regs.set_ah(pc::bios::video::kScrollUp);
  regs.set_al(0);  // the whole window
  regs.set_bh(graphics_mode(mode) ? kBlackPixels : kTextAttribute);
  regs.cx = 0;
  regs.set_dh(24);
  regs.set_dl(uint8_t(columns - 1));
  machine_.int86(pc::bios::kVideoInterrupt, regs);

  regs = {};
  regs.set_ah(pc::bios::video::kSetCursorPosition);
  regs.set_bh(page);
  regs.dx = 0;
  machine_.int86(pc::bios::kVideoInterrupt, regs);
}

}  // namespace command
