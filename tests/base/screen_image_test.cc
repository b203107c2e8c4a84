/*
 * Saves the CGA screen memory to a file and loads it back, checking the file's bytes and the
 * memory on both ways. The file is a seven-byte header followed by the memory as it stands, both
 * banks and the bytes without pixels included. Tests fill the memory with a known pattern, save or
 * load, and compare all of it. Broken files and full disks must leave the screen or the older file
 * unchanged.
 */
#include "base/screen_image.h"

#include <gtest/gtest.h>

#include "base_machine.h"
#include "platform/dos/error.h"
#include "platform/pc/cga_layout.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

constexpr uint32_t kCga = 0xB8000;

using support::error_of;

// Takes a copy of the whole CGA memory, so it can be compared after the memory has changed.
std::vector<uint8_t> screen_bytes(pc::Memory& memory) {
  std::vector<uint8_t> bytes(pc::cga::kMemorySize);
  memory.read_block(kCga, bytes);
  return bytes;
}

void fill_pattern(pc::Memory& memory) {
  std::vector<uint8_t> bytes(pc::cga::kMemorySize);
  // The values run 3, 10, 17 and so on, and repeat only after 256 bytes, so data that lands a few
  // bytes off does not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  memory.write_block(kCga, bytes);
}

// Builds a file by hand so that the header's length and the data really present can disagree. The
// header is a marker byte, the segment B800, the offset 0 and the length, each word with its low
// byte first: 0x4000 is stored as 00 40.
std::string image_file(uint16_t length, size_t data_bytes, uint8_t value) {
  std::string file = {char(0xFD), 0, char(0xB8), 0, 0, char(length & 0xFF), char(length >> 8)};
  file.append(data_bytes, char(value));
  return file;
}

TEST(ScreenImage, PixelPositionsInCgaMemoryAndTheFile) {
  // Row 199 is odd, so it lies in the bank at 0x2000 as that bank's row 99: 99 * 80 is 0x1EF0, and
  // pixel 639 is in byte 79, or 0x4F. Together that makes 0x3F3F.
  EXPECT_EQ(pc::cga::pixel_offset(639, 199), 0x3F3Fu);
  BaseMachine m;
  base::Runtime rt(m.start);
  rt.screen().set_graphics_mode();
  rt.graphics().set_pixel(5, 2, 1);
  rt.graphics().set_pixel(5, 3, 1);
  // Rows 2 and 3 are each the second row of their bank, so both start 80 bytes in, at 0x50. The
  // leftmost pixel is the top bit, so pixel 5 is bit 2.
  EXPECT_EQ(m.machine.memory().read8(kCga + 0x0050), 1 << 2);
  EXPECT_EQ(m.machine.memory().read8(kCga + 0x2050), 1 << 2);
  base::save_screen_image(m.dos, m.machine.memory(), "DOTS.TLV");
  const std::string file = m.read_host("DOTS.TLV");
  // The whole image is searched, so a stray byte anywhere fails, not just a missing dot.
  for (size_t i = 0; i < 0x4000; ++i) {
    uint8_t expected = (i == 0x0050 || i == 0x2050) ? 1 << 2 : 0;
    ASSERT_EQ(uint8_t(file[base::kScreenImageHeader + i]), expected) << i;
  }
}

TEST(ScreenImage, SavedFileAndRoundTripBitForBit) {
  BaseMachine m;
  fill_pattern(m.machine.memory());  // the 192 bytes without pixels of each bank included
  const auto saved = screen_bytes(m.machine.memory());
  base::save_screen_image(m.dos, m.machine.memory(), "TLVSCR.TLV");

  std::string file = m.read_host("TLVSCR.TLV");
  // Seven header bytes and 16384 bytes of memory.
  ASSERT_EQ(file.size(), 16391u);
  EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));

  // Clearing the memory first means the comparison can succeed only if the load brought every byte
  // back.
  m.machine.memory().fill(kCga, pc::cga::kMemorySize, 0);
  base::load_screen_image(m.dos, m.machine.memory(), "tlvscr.tlv");
  EXPECT_EQ(screen_bytes(m.machine.memory()), saved);
}

TEST(ScreenImage, LengthFromTheHeaderNeverBeyondScreenMemory) {
  BaseMachine m;
  auto& memory = m.machine.memory();

  // A shorter length copies only that much.
  fill_pattern(memory);
  auto before = screen_bytes(memory);
  m.write_host("PART.TLV", image_file(100, 100, 0xAA));
  base::load_screen_image(m.dos, memory, "PART.TLV");
  auto after = screen_bytes(memory);
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 100), std::vector<uint8_t>(100, 0xAA));
  // From byte 100 on, the earlier pattern must still be there, so a short image does not clear the
  // rest of the screen.
  EXPECT_TRUE(std::equal(after.begin() + 100, after.end(), before.begin() + 100));

  // A length beyond 16384 fills the screen and no more.
  const std::string big = image_file(0x8000, 0x8000, 0x55);
  m.write_host("BIG.TLV", big);
  // The payload is cut to 0x4000 bytes although both the header and the file offer 0x8000.
  EXPECT_EQ(
      base::screen_image_payload(std::span(reinterpret_cast<const uint8_t*>(big.data()), big.size())).size(),
      0x4000u);
  base::load_screen_image(m.dos, memory, "BIG.TLV");
  EXPECT_EQ(screen_bytes(memory), std::vector<uint8_t>(0x4000, 0x55));
}

TEST(ScreenImage, ShortOrMissingFileFailsAndLeavesTheScreen) {
  BaseMachine m;
  auto& memory = m.machine.memory();
  fill_pattern(memory);
  const auto before = screen_bytes(memory);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first file is a single byte short of what its header promises. Nothing may be copied
  // before the length is checked, or part of the screen would already have changed when error 62
  // comes.
  for (const Case& c : {Case{"data cut short", image_file(0x4000, 0x3FFF, 1)},
                        Case{"header cut short", "\xFD\x00"}, Case{"empty", ""}}) {
    m.write_host("CUT.TLV", c.bytes);
    EXPECT_EQ(error_of([&] { base::load_screen_image(m.dos, memory, "CUT.TLV"); }), 62) << c.what;
    EXPECT_EQ(screen_bytes(memory), before) << c.what;
  }
  EXPECT_EQ(error_of([&] { base::load_screen_image(m.dos, memory, "NONE.TLV"); }), 53);
}

TEST(ScreenImage, FailedSaveKeepsTheOldImage) {
  BaseMachine m;
  fill_pattern(m.machine.memory());
  base::save_screen_image(m.dos, m.machine.memory(), "TLVSCR.TLV");
  const std::string old = m.read_host("TLVSCR.TLV");
  // The screen now differs from the saved image, so a file partly replaced by the failed save
  // would be noticed.
  m.machine.memory().fill(kCga, pc::cga::kMemorySize, 0);
  // 8000 bytes are less than half of the 16391 needed, so the save runs out of room and fails with
  // error 61.
  m.dos.set_drive_write_limit('C', 8000);
  EXPECT_EQ(error_of([&] { base::save_screen_image(m.dos, m.machine.memory(), "TLVSCR.TLV"); }), 61);
  m.dos.set_drive_write_limit('C', std::nullopt);
  EXPECT_EQ(m.read_host("TLVSCR.TLV"), old);
}

}  // namespace
