#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/pc/address.h"
#include "platform/pc/memory.h"

namespace pc {
namespace {

TEST(CoreMemory, ConventionalMemoryIsLittleEndianRam) {
  Memory m;
  m.write32(0x12340, 0xAABBCCDD);
  EXPECT_EQ(m.read8(0x12340), 0xDD);
  EXPECT_EQ(m.read8(0x12343), 0xAA);
  EXPECT_EQ(m.read16(0x12341), 0xBBCC);
  EXPECT_EQ(m.read32(0x12340), 0xAABBCCDDu);
  // Starts zeroed, ROM segment included.
  EXPECT_EQ(m.read32(0x9FFFC), 0u);
  EXPECT_EQ(m.read16(linear(kRomSegment, 0xFFFE)), 0u);
}

TEST(CoreMemory, UnmappedVideoPagesReadFFAndIgnoreWrites) {
  Memory m;
  for (uint32_t a : {0xA0000u, 0xB0000u, 0xB8000u, 0xBFFFFu}) {
    m.write8(a, 0x12);
    EXPECT_EQ(m.read8(a), 0xFF) << std::hex << a;
  }
  // The last byte below and the first above the video region are ordinary RAM.
  m.write8(0x9FFFF, 1);
  m.write8(0xC0000, 2);
  EXPECT_EQ(m.read8(0x9FFFF), 1);
  EXPECT_EQ(m.read8(0xC0000), 2);

  std::vector<uint8_t> page(Memory::kPageSize, 0);
  m.map_video_page(0xB8000, page.data());
  m.write16(0xB8010, 0x0741);
  EXPECT_EQ(page[0x10], 0x41);
  EXPECT_EQ(m.read16(0xB8010), 0x0741);
  EXPECT_EQ(m.read8(0xBC000), 0xFF) << "only the mapped 16 KiB page answers";
  m.map_video_page(0xB8000, nullptr);
  EXPECT_EQ(m.read8(0xB8010), 0xFF);
}

TEST(CoreMemory, AddressesWrapAtOneMebibyte) {
  Memory m;
  EXPECT_EQ(linear(0xFFFF, 0x0010), 0u);
  EXPECT_EQ(linear(0xFFFF, 0xFFFF), 0xFFEFu);
  m.write16(0xFFFFF, 0xBEEF);
  EXPECT_EQ(m.read8(0xFFFFF), 0xEF);
  EXPECT_EQ(m.read8(0x00000), 0xBE);
  m.write8(0x100005, 7);
  EXPECT_EQ(m.read8(0x5), 7);

  std::array<uint8_t, 4> in{1, 2, 3, 4}, out{};
  m.write_block(0xFFFFE, in);
  m.read_block(0xFFFFE, out);
  EXPECT_EQ(out, in);
  EXPECT_EQ(m.read8(0x1), 4);
}

TEST(CoreMemory, FarPointersAreOffsetThenSegment) {
  Memory m;
  m.write_far(0x100, FarPtr{0xF000, 0xE010});
  EXPECT_EQ(m.read16(0x100), 0xE010);
  EXPECT_EQ(m.read16(0x102), 0xF000);
  EXPECT_EQ(m.read_far(0x100), (FarPtr{0xF000, 0xE010}));
  // Different segment:offset pairs name one byte.
  m.write8(FarPtr{0x0040, 0x0049}, 6);
  EXPECT_EQ(m.read8(FarPtr{0x0000, 0x0449}), 6);
  EXPECT_EQ(m.read8(0x449), 6);
}

TEST(CoreMemory, FillCoversExactlyItsRange) {
  Memory m;
  m.fill(0x2000, 16, 0xAA);
  EXPECT_EQ(m.read8(0x1FFF), 0);
  EXPECT_EQ(m.read8(0x2000), 0xAA);
  EXPECT_EQ(m.read8(0x200F), 0xAA);
  EXPECT_EQ(m.read8(0x2010), 0);
}

// Block moves go page by page: a block that runs from RAM into an unmapped video page and on
// into a mapped one must treat each part as the byte accessors do.
TEST(CoreMemory, BlocksAcrossPagesFollowEachPagesMapping) {
  Memory m;
  std::vector<uint8_t> video(Memory::kPageSize, 0);
  m.map_video_page(0xA4000, video.data());
  const uint32_t start = 0xA0000 - 4;  // 4 bytes of RAM, a whole empty page, then the mapped one
  std::vector<uint8_t> in(4 + Memory::kPageSize + 4);
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i + 1);
  m.write_block(start, in);

  std::vector<uint8_t> out(in.size());
  m.read_block(start, out);
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t at = uint32_t(start + i);
    bool unmapped = at >= 0xA0000 && at < 0xA4000;
    ASSERT_EQ(out[i], unmapped ? 0xFF : in[i]) << "at " << std::hex << at;
    ASSERT_EQ(out[i], m.read8(at));
  }
  EXPECT_EQ(video[3], in[4 + Memory::kPageSize + 3]);

  m.fill(0xA4000 - 2, 4, 0x5A);
  EXPECT_EQ(m.read8(0xA3FFF), 0xFF);
  EXPECT_EQ(video[0], 0x5A);
  EXPECT_EQ(video[1], 0x5A);
  EXPECT_EQ(video[2], in[4 + Memory::kPageSize + 2]);
}

}  // namespace
}  // namespace pc
