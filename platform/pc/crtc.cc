#include "platform/pc/crtc.h"

namespace pc {

namespace {

// The bits each register holds; the 6845 ignores the rest.
constexpr uint8_t kWidths[Crtc6845::kRegisterCount] = {
    0xFF, 0xFF, 0xFF, 0xFF,  // horizontal total, displayed, sync position, sync width
    0x7F, 0x1F, 0x7F, 0x7F,  // vertical total, adjust, displayed, sync position
    0x03, 0x1F, 0x7F, 0x1F,  // interlace, max scan line, cursor start (with mode), cursor end
    0x3F, 0xFF, 0x3F, 0xFF,  // start address, cursor address
    0x3F, 0xFF,              // light pen
};

bool readable(uint8_t index) {
  return index >= Crtc6845::kCursorAddressHigh && index < Crtc6845::kRegisterCount;
}
bool writable(uint8_t index) { return index < Crtc6845::kLightPenHigh; }

}  // namespace

void Crtc6845::write_data(uint8_t value) {
  if (writable(index_)) set_reg(Register(index_), value);
}

uint8_t Crtc6845::read_data() const { return readable(index_) ? regs_[index_] : 0; }

void Crtc6845::set_reg(Register r, uint8_t value) {
  if (r >= kRegisterCount) return;
  regs_[r] = value & kWidths[r];
  ++writes_;
}

void Crtc6845::load(std::span<const uint8_t> table) {
  for (size_t i = 0; i < table.size() && i < size_t(kLightPenHigh); ++i) set_reg(Register(i), table[i]);
}

bool Crtc6845::cursor_covers_line(int line, int cell_lines) const {
  if (cursor_mode() == CursorMode::off) return false;
  int start = cursor_start_line(), end = cursor_end_line();
  if (line < 0 || line >= cell_lines) return false;
  if (start <= end) return line >= start && line <= end;
  return line >= start || line <= end;
}

void Crtc6845::latch_light_pen(uint16_t address) {
  regs_[kLightPenHigh] = uint8_t(address >> 8) & kWidths[kLightPenHigh];
  regs_[kLightPenLow] = uint8_t(address);
  ++writes_;
}

}  // namespace pc
