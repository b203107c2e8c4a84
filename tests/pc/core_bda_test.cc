/*
 * Checks BiosData by comparing its accessors with the raw bytes of the Memory it wraps. The
 * table-driven test writes through a setter, reads the same address straight from Memory, then
 * reads back through the getter, so a setter and getter that agree on a wrong offset still fail.
 * The second test covers the cursor words, where two values are packed into one field and the page
 * number selects the word. Both tests build their own Memory and rely on it starting zeroed,
 * because a zero byte is their proof that nothing else was written.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/pc/bda.h"

namespace pc {
namespace {

// Each accessor must land on the byte the PC BIOS uses, since resident programs and the
// adapters read the raw area.
TEST(CoreBiosData, AccessorsUseTheBiosOffsets) {
  // One row per field. Values travel as uint32_t so that fields of 1, 2 and 4 bytes fit one pair
  // of function types; the setter lambdas cast down to the field's own width.
  struct Case {
    const char* name;
    uint32_t address;
    // Size of the field in bytes. It picks the test value and the raw read, and gives the address
    // of the first byte after the field.
    int width;
    std::function<void(BiosData&, uint32_t)> set;
    std::function<uint32_t(const BiosData&)> get;
  };
  // Indexed fields are checked at one index whose address includes the stride: cursor page 3 is
  // 0x450 + 3 * 2 = 0x456, and printer port index 1 is 0x408 + 2 = 0x40A.
  const Case cases[] = {
      {"equipment", 0x410, 2, [](BiosData& b, uint32_t v) { b.set_equipment_word(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.equipment_word()); }},
      {"memory size", 0x413, 2, [](BiosData& b, uint32_t v) { b.set_memory_size_kb(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.memory_size_kb()); }},
      {"shift flags", 0x417, 1, [](BiosData& b, uint32_t v) { b.set_keyboard_flags(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.keyboard_flags()); }},
      {"kbd head", 0x41A, 2, [](BiosData& b, uint32_t v) { b.set_keyboard_head(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.keyboard_head()); }},
      {"kbd tail", 0x41C, 2, [](BiosData& b, uint32_t v) { b.set_keyboard_tail(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.keyboard_tail()); }},
      {"kbd start", 0x480, 2, [](BiosData& b, uint32_t v) { b.set_keyboard_buffer_start(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.keyboard_buffer_start()); }},
      {"kbd end", 0x482, 2, [](BiosData& b, uint32_t v) { b.set_keyboard_buffer_end(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.keyboard_buffer_end()); }},
      {"video mode", 0x449, 1, [](BiosData& b, uint32_t v) { b.set_video_mode(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.video_mode()); }},
      {"columns", 0x44A, 2, [](BiosData& b, uint32_t v) { b.set_video_columns(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.video_columns()); }},
      {"page size", 0x44C, 2, [](BiosData& b, uint32_t v) { b.set_video_page_size(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.video_page_size()); }},
      {"page start", 0x44E, 2, [](BiosData& b, uint32_t v) { b.set_video_page_start(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.video_page_start()); }},
      {"cursor page 3", 0x456, 2, [](BiosData& b, uint32_t v) { b.set_cursor_position(3, uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.cursor_position(3)); }},
      {"cursor type", 0x460, 2, [](BiosData& b, uint32_t v) { b.set_cursor_type(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.cursor_type()); }},
      {"active page", 0x462, 1, [](BiosData& b, uint32_t v) { b.set_active_page(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.active_page()); }},
      {"crtc base", 0x463, 2, [](BiosData& b, uint32_t v) { b.set_crtc_base(uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.crtc_base()); }},
      {"mode control", 0x465, 1, [](BiosData& b, uint32_t v) { b.set_mode_control(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.mode_control()); }},
      {"colour select", 0x466, 1, [](BiosData& b, uint32_t v) { b.set_colour_select(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.colour_select()); }},
      {"ticks", 0x46C, 4, [](BiosData& b, uint32_t v) { b.set_tick_count(v); },
       [](const BiosData& b) { return b.tick_count(); }},
      {"midnight", 0x470, 1, [](BiosData& b, uint32_t v) { b.set_midnight_flag(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.midnight_flag()); }},
      {"rows - 1", 0x484, 1, [](BiosData& b, uint32_t v) { b.set_video_rows_minus_one(uint8_t(v)); },
       [](const BiosData& b) { return uint32_t(b.video_rows_minus_one()); }},
      {"LPT2", 0x40A, 2, [](BiosData& b, uint32_t v) { b.set_printer_port(1, uint16_t(v)); },
       [](const BiosData& b) { return uint32_t(b.printer_port(1)); }},
  };
  for (const Case& c : cases) {
    // Fresh memory for each row, or the value left by a neighbouring field would trip the zero
    // checks below. Kbd head at 0x41A and kbd tail at 0x41C, for instance, touch.
    Memory m;
    BiosData bda(m);
    // The value fills the field's width with nonzero bytes that differ from each other, so a
    // truncated or byte-swapped write shows up.
    uint32_t value = c.width == 1 ? 0xA5 : c.width == 2 ? 0xA55A : 0x12A55A34;
    c.set(bda, value);
    uint32_t raw = c.width == 1   ? m.read8(c.address)
                   : c.width == 2 ? m.read16(c.address)
                                  : m.read32(c.address);
    EXPECT_EQ(raw, value) << c.name;
    EXPECT_EQ(m.read8(c.address - 1), 0) << c.name << " wrote before its field";
    // For ticks this is 0x46C + 4 = 0x470, the midnight byte, which a write to the count must
    // leave alone.
    EXPECT_EQ(m.read8(c.address + uint32_t(c.width)), 0) << c.name << " wrote past its field";
    EXPECT_EQ(c.get(bda), value) << c.name;
  }
}

// The column is the low byte and the row the high byte. Page 2 is at 0x450 + 2 * 2 = 0x454, so row
// 24, column 79 puts 79 at 0x454 and 24 at 0x455.
TEST(CoreBiosData, CursorRowAndColumnShareTheWord) {
  Memory m;
  BiosData bda(m);
  bda.set_cursor(2, 24, 79);
  EXPECT_EQ(m.read8(0x454), 79);
  EXPECT_EQ(m.read8(0x455), 24);
  EXPECT_EQ(bda.cursor_row(2), 24);
  EXPECT_EQ(bda.cursor_column(2), 79);
  // Page numbers beyond 7 stay inside the eight cursor words.
  bda.set_cursor(9, 1, 2);
  // Page 9 comes round to page 1, and row 1, column 2 reads back as 0x0102.
  EXPECT_EQ(bda.cursor_position(1), 0x0102);
  // The eight words fill 0x450 to 0x45F, so 0x460, the cursor type, is the first word after them.
  EXPECT_EQ(m.read16(0x460), 0);
}

}  // namespace
}  // namespace pc
