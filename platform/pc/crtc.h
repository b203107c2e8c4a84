#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace pc {

// The 6845 CRT controller, as the CGA and the Hercules card carry it: an index port selects a
// register, the data port reads or writes it. R0-R13 are write-only (they read as 0), R14/R15
// (cursor address) read and write, R16/R17 (light pen) are read-only.
class Crtc6845 {
 public:
  enum Register : uint8_t {
    kHorizontalTotal = 0,
    kHorizontalDisplayed = 1,
    kHorizontalSyncPosition = 2,
    kSyncWidth = 3,
    kVerticalTotal = 4,
    kVerticalTotalAdjust = 5,
    kVerticalDisplayed = 6,
    kVerticalSyncPosition = 7,
    kInterlaceMode = 8,
    kMaxScanLine = 9,
    kCursorStart = 10,
    kCursorEnd = 11,
    kStartAddressHigh = 12,
    kStartAddressLow = 13,
    kCursorAddressHigh = 14,
    kCursorAddressLow = 15,
    kLightPenHigh = 16,
    kLightPenLow = 17,
  };
  static constexpr int kRegisterCount = 18;
  // How many registers a mode table programs (R0-R15).
  static constexpr int kTableLength = 16;

  // Cursor start register: bits 0-4 the first scan line, bits 5-6 the display mode.
  static constexpr uint8_t kCursorLineMask = 0x1F;
  static constexpr uint8_t kCursorModeMask = 0x60;
  enum class CursorMode : uint8_t { steady = 0x00, off = 0x20, blink_fast = 0x40, blink_slow = 0x60 };

  // The port pair as a device sees it.
  void write_index(uint8_t value) { index_ = value; }
  uint8_t read_index() const { return index_; }
  void write_data(uint8_t value);
  uint8_t read_data() const;

  // Direct access for the adapters and for tests, every register readable.
  uint8_t reg(Register r) const { return regs_[r]; }
  void set_reg(Register r, uint8_t value);
  // Programs R0.. from a mode table, as a BIOS mode set does.
  void load(std::span<const uint8_t> table);

  // Word addresses (14 bits) in the adapter's memory.
  uint16_t start_address() const {
    return uint16_t((regs_[kStartAddressHigh] << 8) | regs_[kStartAddressLow]);
  }
  uint16_t cursor_address() const {
    return uint16_t((regs_[kCursorAddressHigh] << 8) | regs_[kCursorAddressLow]);
  }
  uint8_t cursor_start_line() const { return regs_[kCursorStart] & kCursorLineMask; }
  uint8_t cursor_end_line() const { return regs_[kCursorEnd] & kCursorLineMask; }
  CursorMode cursor_mode() const { return CursorMode(regs_[kCursorStart] & kCursorModeMask); }
  // Whether the cursor covers scan line `line` of a character row of `cell_lines` lines. A
  // start line after the end line wraps: the cursor covers the bottom and the top of the cell.
  bool cursor_covers_line(int line, int cell_lines) const;

  // Latches a light pen strike at word address `address`.
  void latch_light_pen(uint16_t address);

  // Counts every register write, so an adapter sees cheaply whether anything changed.
  uint64_t writes() const { return writes_; }

 private:
  std::array<uint8_t, kRegisterCount> regs_{};
  uint8_t index_ = 0;
  uint64_t writes_ = 0;
};

}  // namespace pc
