// CON: output through the video BIOS teletype, input as DOS's edited line through int 16h.
#include "platform/dos/kernel_state.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace dos {

namespace {

constexpr uint8_t kTextColour = 0x07;
constexpr size_t kLineLimit = 127;  // DOS's buffered input holds 128 bytes with the CR

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kEndOfFile = 0x1A;

}  // namespace

void Kernel::Impl::con_write(std::span<const uint8_t> data) {
  auto teletype = [&](uint8_t c) {
    pc::Regs regs;
    regs.set_ah(pc::bios::video::kTeletype);
    regs.set_al(c);
    regs.set_bh(machine.bda().active_page());
    regs.set_bl(kTextColour);
    machine.int86(pc::bios::kVideoInterrupt, regs);
  };
  for (uint8_t c : data) {
    if (c == kTab) {
      // The teletype shows a glyph for TAB; DOS expands it to the next multiple of 8.
      do teletype(' ');
      while (machine.bda().cursor_column(machine.bda().active_page()) % 8 != 0);
      continue;
    }
    teletype(c);
  }
}

size_t Kernel::Impl::con_read(OpenFile& f, std::span<uint8_t> out) {
  if (out.empty()) return 0;
  auto echo = [&](std::string_view s) {
    con_write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  };
  if (f.con_line.empty()) {
    std::string line;
    for (;;) {
      pc::Regs regs;
      regs.set_ah(pc::bios::keyboard::kReadKey);
      machine.int86(pc::bios::kKeyboardInterrupt, regs);
      uint8_t c = regs.al();
      if (c == 0 || c == 0xE0) continue;  // cursor and function keys do not edit a DOS line
      if (c == kEnter) {
        echo("\r\n");
        line += "\r\n";
        break;
      }
      if (c == kBackspace) {
        if (!line.empty()) {
          line.pop_back();
          echo("\b \b");
        }
        continue;
      }
      if (c == kEscape) {
        line.clear();
        echo("\\\r\n");
        continue;
      }
      if (line.size() >= kLineLimit) {
        echo(std::string(1, char(kBell)));
        continue;
      }
      line += char(c);
      if (c == kEndOfFile)
        echo("^Z");
      else
        echo(std::string(1, char(c)));
    }
    f.con_line = std::move(line);
  }
  size_t n = std::min(out.size(), f.con_line.size());
  std::copy_n(f.con_line.begin(), n, out.begin());
  f.con_line.erase(0, n);
  return n;
}

void Kernel::Impl::console_message(std::string_view text) {
  try {
    kernel.write(kStderr, text);
  } catch (const Error&) {
    con_write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
}

}  // namespace dos
