/*
 * Runs check_picture through its outcomes (missing, updated, match and differs) and checks the
 * files each one writes or removes. One test takes a black-and-white picture through them in
 * order, so every step relies on the reference and the kept pictures left by the step before. The
 * other covers colour pictures, first the PPM encoding and decoding and then a comparison that
 * writes a difference picture. All files live in a temporary folder made for the test.
 */
#include "frontends/common/picture_compare.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/os/temp_dir.h"

namespace {

using frontends::Bitmap;
using frontends::ColourPicture;
using frontends::PictureCheck;
namespace fs = std::filesystem;

// Writes references only while it lives, as TOLVA_UPDATE_GOLDEN=1 does for a whole run.
struct Updating {
  Updating() { setenv("TOLVA_UPDATE_GOLDEN", "1", 1); }
  ~Updating() { unsetenv("TOLVA_UPDATE_GOLDEN"); }
};

// Ink is stored row by row, one byte a pixel, so pixel (x, y) is at index y * 4 + x.
Bitmap small() { return {4, 3, {1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1}}; }

TEST(PictureCompare, MissingThenMadeThenMatchedThenDiffering) {
  os::TempDir dir("tolva-pictures-");
  // The ref folder is not created here, so the updating run has to make it along with the picture.
  const fs::path reference = dir.path() / "ref" / "small.pbm";
  const fs::path actual = dir.path() / "small-ACTUAL.pbm", diff = dir.path() / "small-DIFF.pbm";

  PictureCheck missing = frontends::check_picture(small(), reference, dir.path(), "make-it-so");
  EXPECT_EQ(missing.outcome, PictureCheck::Outcome::missing);
  EXPECT_NE(missing.message.find("no reference picture " + reference.string() + " (make-it-so makes it)"),
            std::string::npos)
      << missing.message;
  EXPECT_EQ(frontends::decode_pbm(frontends::read_file(actual)), small());
  EXPECT_FALSE(fs::exists(reference));

  {
    // The inner block matters: the variable must be gone before the next check, or that check
    // would write the reference instead of comparing with it.
    Updating updating;
    EXPECT_EQ(frontends::check_picture(small(), reference, dir.path(), "").outcome,
              PictureCheck::Outcome::updated);
  }
  EXPECT_EQ(frontends::decode_pbm(frontends::read_file(reference)), small());

  PictureCheck match = frontends::check_picture(small(), reference, dir.path(), "");
  EXPECT_EQ(match.outcome, PictureCheck::Outcome::match);
  EXPECT_TRUE(match.message.empty());
  EXPECT_FALSE(fs::exists(actual)) << "the picture kept from the failure goes";

  // Both pixels cleared below are 1 in small(): index 6 is 1 * 4 + 2, and index 11 is 2 * 4 + 3,
  // which is (3, 2). The message names the one that comes first in row order.
  Bitmap changed = small();
  changed.ink[6] = 0;  // (2, 1)
  changed.ink[11] = 0;
  PictureCheck differs = frontends::check_picture(changed, reference, dir.path(), "");
  EXPECT_EQ(differs.outcome, PictureCheck::Outcome::differs);
  EXPECT_EQ(differs.message, "the picture differs from " + reference.string() +
                                 " in 2 pixels, the first at (2, 1); seen: " + actual.string() +
                                 ", differences: " + diff.string());
  EXPECT_EQ(frontends::decode_pbm(frontends::read_file(actual)), changed);
  // The difference picture has a 1 exactly where the two pictures disagree, here at indexes 6 and
  // 11.
  EXPECT_EQ(frontends::decode_pbm(frontends::read_file(diff)),
            (Bitmap{4, 3, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
  EXPECT_EQ(frontends::decode_pbm(frontends::read_file(reference)), small())
      << "a failure leaves the reference";

  PictureCheck other_size = frontends::check_picture(Bitmap{2, 1, {1, 0}}, reference, dir.path(), "");
  EXPECT_EQ(other_size.outcome, PictureCheck::Outcome::differs);
  EXPECT_NE(other_size.message.find("the picture is 2x1, " + reference.string() + " is 4x3"),
            std::string::npos);

  // The header promises three rows of one byte each and none follow. An unreadable reference must
  // come back as an outcome, not as an exception.
  frontends::write_file(reference, "P4\n4 3\n");  // cut short
  EXPECT_EQ(frontends::check_picture(small(), reference, dir.path(), "").outcome,
            PictureCheck::Outcome::differs);
}

TEST(PictureCompare, ColourPicturesAsPpm) {
  os::TempDir dir("tolva-pictures-");
  const fs::path reference = dir.path() / "colours.ppm";
  const ColourPicture seen{2, 2, {0xFFFFFF, 0x000000, 0xAA0000, 0x55FF55}};
  // Each picture row becomes one line of decimal red, green and blue values: 0xAA0000 gives 170 0
  // 0 and 0x55FF55 gives 85 255 85.
  EXPECT_EQ(frontends::encode_ppm(seen), "P3\n2 2\n255\n255 255 255 0 0 0\n170 0 0 85 255 85\n");
  EXPECT_EQ(frontends::decode_ppm(frontends::encode_ppm(seen)), seen);
  // The length is passed because the raster holds zero bytes, which would end a C string early: 11
  // bytes of header and 2 pixels of 3 bytes make 17.
  EXPECT_EQ(frontends::decode_ppm(std::string("P6\n2 1\n255\n\xAA\x00\x00\x00\x00\xAA", 17)),
            (ColourPicture{2, 1, {0xAA0000, 0x0000AA}}));
  // In order: too few samples, a maximum other than 255, the wrong magic number, and a sample
  // above the maximum.
  for (const char* bad :
       {"P3\n2 2\n255\n1 2 3\n", "P3\n1 1\n65535\n1 2 3\n", "P5\n1 1\n255\n0", "P3\n1 1\n255\n300 0 0\n"})
    EXPECT_THROW(frontends::decode_ppm(bad), std::runtime_error) << bad;

  frontends::write_file(reference, frontends::encode_ppm(seen));
  EXPECT_TRUE(frontends::check_picture(seen, reference, dir.path(), "").passed());
  ColourPicture changed = seen;
  changed.rgb[3] = 0x5555FF;
  PictureCheck differs = frontends::check_picture(changed, reference, dir.path(), "");
  EXPECT_EQ(differs.outcome, PictureCheck::Outcome::differs);
  // Differing pixels are white and equal ones black; index 3 is the bottom-right pixel.
  EXPECT_EQ(frontends::decode_ppm(frontends::read_file(dir.path() / "colours-DIFF.ppm")),
            (ColourPicture{2, 2, {0, 0, 0, 0xFFFFFF}}));
}

}  // namespace
