/*
 * Tests the conversion of screen pictures to and from PBM text or bytes, the replacing of files on
 * disk, and, where libpng is available, the colours of an encoded PNG. The pictures hold one
 * colour index a pixel; to_bitmap reduces them to ink, where black is 0, while a PBM file marks
 * black with 1. The tests are independent of each other, and several share the checkerboard
 * helper.
 */
#include "frontends/common/picture_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/os/temp_dir.h"

#ifdef TOLVA_HAVE_PNG
#include <png.h>
#endif

namespace {

using frontends::Bitmap;

// Pixels whose x + y is even are black (0) and the others white (15), so neighbouring rows start
// with opposite colours.
pc::Picture checkerboard(int width, int height) {
  pc::Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels[size_t(y * width + x)] = (x + y) % 2 ? 15 : 0;
  return p;
}

TEST(PictureFiles, PbmRoundTripKeepsEveryPixelAtOddWidths) {
  // Binary PBM pads each row to whole bytes: a width of 9 takes 2 bytes with 7 bits unused, while
  // 640 needs no padding.
  for (int width : {1, 7, 9, 640}) {
    Bitmap b = frontends::to_bitmap(checkerboard(width, 3));
    EXPECT_EQ(frontends::decode_pbm(frontends::encode_pbm(b)), b) << width;
  }
}

TEST(PictureFiles, PbmShowsInkAsBlackOnWhiteInverse) {
  // PBM's 1 is black: the picture's black pixels are the set bits.
  pc::Picture p{8, 1, {0, 1, 0, 1, 0, 1, 0, 1}};
  std::string pbm = frontends::encode_pbm(frontends::to_bitmap(p));
  // The colours 0 1 0 1 0 1 0 1 become the bits 10101010, leftmost pixel in the highest bit, which
  // is 0xAA.
  EXPECT_EQ(pbm, std::string("P4\n8 1\n") + char(0xAA));
}

TEST(PictureFiles, PlainPbmWithCommentsIsRead) {
  // The digits may stand apart or together. They come out flipped, so the row 1 0 1 is read as ink
  // 0, 1, 0.
  Bitmap b = frontends::decode_pbm("P1\n# made by hand\n3 2\n1 0 1\n010\n");
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.ink, (std::vector<uint8_t>{0, 1, 0, 1, 0, 1}));
}

TEST(PictureFiles, DamagedPbmIsRefusedWithAReason) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte in the third entry; as a plain C string that entry would lose
  // its one raster row.
  const std::string damaged[] = {
      ""s,                   // empty
      "P6\n1 1\n\xff"s,      // not a bitmap
      "P4\n8 2\n\0"s,        // one row of two
      "P4\n0 5\n"s,          // no width
      "P1\n2 1\n1 2\n"s,     // a raster digit that is not 0 or 1
      "P4\n99999 99999\n"s,  // larger than any screen
      "P4\n8"s,              // header cut short
  };
  for (const std::string& bad : damaged) EXPECT_THROW(frontends::decode_pbm(bad), std::runtime_error) << bad;
}

TEST(PictureFiles, WriteFileReplacesWholeOrNotAtAll) {
  os::TempDir temp("tolva-picture-");
  const std::filesystem::path& dir = temp.path();
  frontends::write_file(dir / "a.bin", "old");
  frontends::write_file(dir / "a.bin", "new content");
  EXPECT_EQ(frontends::read_file(dir / "a.bin"), "new content");
  // A missing parent folder is an error; write_file does not create it.
  EXPECT_THROW(frontends::write_file(dir / "missing" / "b.bin", "x"), std::runtime_error);
  // Nothing but the one file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
}

#ifdef TOLVA_HAVE_PNG
TEST(PictureFiles, PngHoldsThePictureInItsColours) {
  pc::Picture p = checkerboard(640, 200);
  // Index 1 is the pixel (1, 0), which the checkerboard had made white.
  p.pixels[1] = 4;  // one red pixel
  std::string png = frontends::encode_png(p);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // The format is chosen between the two read calls, and before PNG_IMAGE_SIZE, which works out
  // the buffer size from it: 3 bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 200u);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  auto rgb_at = [&](int x, int y) {
    size_t i = (size_t(y) * 640 + size_t(x)) * 3;
    return uint32_t(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  };
  EXPECT_EQ(rgb_at(0, 0), pc::palette_rgb(0));
  EXPECT_EQ(rgb_at(1, 0), pc::palette_rgb(4));
  EXPECT_EQ(rgb_at(0, 1), pc::palette_rgb(15));
}
#endif

}  // namespace
