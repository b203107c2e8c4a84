/*
 * Reads and writes BIOS variables straight in the machine's memory, keeping no copy, so a change
 * made by a program in the machine shows at the next read. The setters store a value and do
 * nothing more: registers, cursor and screen follow only if the caller sees to them.
 */
#pragma once
#include <cstdint>

#include "platform/pc/memory.h"

namespace pc {

// Named accessors for the BIOS data area at 0040:0000. Program and device code reads and
// writes BIOS state only through these.
class BiosData {
 public:
  // Holds a reference, so the memory must outlive this object.
  explicit BiosData(Memory& memory) : m_(memory) {}

  // Offset 0x49 becomes linear address 0x449.
  static constexpr uint32_t at(uint16_t offset) { return linear(kBiosDataSegment, offset); }

  // Equipment word bits 4-5: initial video mode.
  static constexpr uint16_t kEquipInitialVideoMask = 0x0030;
  // Compare these with the whole masked field: the mono value has both bits set, so testing a
  // single bit would also match it.
  static constexpr uint16_t kEquipVideoColor40 = 0x0010;
  static constexpr uint16_t kEquipVideoColor80 = 0x0020;
  static constexpr uint16_t kEquipVideoMono80 = 0x0030;
  static constexpr uint16_t kEquipMousePresentHint = 0x0004;

  uint16_t equipment_word() const { return m_.read16(at(0x10)); }
  void set_equipment_word(uint16_t v) { m_.write16(at(0x10), v); }
  uint16_t memory_size_kb() const { return m_.read16(at(0x13)); }
  void set_memory_size_kb(uint16_t v) { m_.write16(at(0x13), v); }

  // Keyboard.
  uint8_t keyboard_flags() const { return m_.read8(at(0x17)); }
  void set_keyboard_flags(uint8_t v) { m_.write8(at(0x17), v); }
  // Head and tail are offsets into the data segment, not counts; equal values mean an empty
  // buffer.
  uint16_t keyboard_head() const { return m_.read16(at(0x1A)); }
  void set_keyboard_head(uint16_t v) { m_.write16(at(0x1A), v); }
  uint16_t keyboard_tail() const { return m_.read16(at(0x1C)); }
  void set_keyboard_tail(uint16_t v) { m_.write16(at(0x1C), v); }
  // The ring's bounds, also offsets in the data segment; the end is the first byte past it.
  uint16_t keyboard_buffer_start() const { return m_.read16(at(0x80)); }
  void set_keyboard_buffer_start(uint16_t v) { m_.write16(at(0x80), v); }
  uint16_t keyboard_buffer_end() const { return m_.read16(at(0x82)); }
  void set_keyboard_buffer_end(uint16_t v) { m_.write16(at(0x82), v); }

  // Video.
  uint8_t video_mode() const { return m_.read8(at(0x49)); }
  // Only records the mode; switching it takes a BIOS video call.
  void set_video_mode(uint8_t v) { m_.write8(at(0x49), v); }
  uint16_t video_columns() const { return m_.read16(at(0x4A)); }
  void set_video_columns(uint16_t v) { m_.write16(at(0x4A), v); }
  uint16_t video_page_size() const { return m_.read16(at(0x4C)); }
  void set_video_page_size(uint16_t v) { m_.write16(at(0x4C), v); }
  uint16_t video_page_start() const { return m_.read16(at(0x4E)); }
  // A byte offset into video memory, not a page number.
  void set_video_page_start(uint16_t v) { m_.write16(at(0x4E), v); }
  // Cursor position of a page: high byte row, low byte column.
  uint16_t cursor_position(uint8_t page) const { return m_.read16(at(uint16_t(0x50 + 2 * (page & 7)))); }
  // Eight pages have a slot, and the mask keeps the index inside them: page 3 is at 0x56, and page
  // 8 lands on page 0.
  void set_cursor_position(uint8_t page, uint16_t v) { m_.write16(at(uint16_t(0x50 + 2 * (page & 7))), v); }
  uint8_t cursor_row(uint8_t page) const { return uint8_t(cursor_position(page) >> 8); }
  uint8_t cursor_column(uint8_t page) const { return uint8_t(cursor_position(page)); }
  // Row 5, column 10 is stored as 0x050A.
  void set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    set_cursor_position(page, uint16_t((row << 8) | column));
  }
  uint16_t cursor_type() const { return m_.read16(at(0x60)); }
  void set_cursor_type(uint16_t v) { m_.write16(at(0x60), v); }
  uint8_t active_page() const { return m_.read8(at(0x62)); }
  void set_active_page(uint8_t v) { m_.write8(at(0x62), v); }
  uint16_t crtc_base() const { return m_.read16(at(0x63)); }
  // Other video registers are addressed from this port, such as mode control at base + 4.
  void set_crtc_base(uint16_t v) { m_.write16(at(0x63), v); }
  uint8_t mode_control() const { return m_.read8(at(0x65)); }
  // The hardware register needs its own port write with the same value.
  void set_mode_control(uint8_t v) { m_.write8(at(0x65), v); }
  uint8_t colour_select() const { return m_.read8(at(0x66)); }
  void set_colour_select(uint8_t v) { m_.write8(at(0x66), v); }
  uint8_t video_rows_minus_one() const { return m_.read8(at(0x84)); }
  // 24 stands for 25 rows.
  void set_video_rows_minus_one(uint8_t v) { m_.write8(at(0x84), v); }

  // Timer.
  uint32_t tick_count() const { return m_.read32(at(0x6C)); }
  void set_tick_count(uint32_t v) { m_.write32(at(0x6C), v); }
  uint8_t midnight_flag() const { return m_.read8(at(0x70)); }
  void set_midnight_flag(uint8_t v) { m_.write8(at(0x70), v); }

  // Printer port base addresses (LPT1..3) and the serial ones (COM1..4).
  uint16_t printer_port(int index) const { return m_.read16(at(uint16_t(0x08 + 2 * index))); }
  // The index counts from 0 and is not checked: 0 is at 0x08, 2 at 0x0C.
  void set_printer_port(int index, uint16_t v) { m_.write16(at(uint16_t(0x08 + 2 * index)), v); }

 private:
  Memory& m_;
};

}  // namespace pc
