#pragma once
// The one way a picture is compared with its reference file, for the runner's expect-picture
// and every test that keeps a picture: a missing reference fails and names the command that
// makes it; a difference writes the picture seen and a picture of the differing pixels beside
// it and names both; TOLVA_UPDATE_GOLDEN=1 in the environment writes the reference instead, so
// a deliberate change is one command and a look at the new picture.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/common/picture_files.h"

namespace frontends {

// A picture in its colours, 0xRRGGBB a pixel, row by row, kept as a plain PPM.
struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  friend bool operator==(const ColourPicture&, const ColourPicture&) = default;
};

// P3, one picture row a line.
std::string encode_ppm(const ColourPicture& picture);
// Reads a P3 or P6 PPM of depth 255; throws std::runtime_error naming what is wrong.
ColourPicture decode_ppm(const std::string& bytes);

struct PictureCheck {
  enum class Outcome { match, differs, missing, updated };
  Outcome outcome = Outcome::match;
  std::string message;  // what failed, and the files written for a look; empty otherwise
  bool passed() const { return outcome == Outcome::match || outcome == Outcome::updated; }
};

// Whether references are to be written instead of compared (TOLVA_UPDATE_GOLDEN=1).
bool updating_references();

// Compares `seen` with the picture in `reference` (PBM for two colours, PPM for colours). On a
// difference or a missing reference the picture seen goes to NAME-ACTUAL and, for a
// difference, the differing pixels to NAME-DIFF (lit where they differ), both in `seen_dir`
// with the reference's extension; a match removes such files left from an earlier failure.
// `remake` is the command that makes the reference, named when it is missing.
PictureCheck check_picture(const Bitmap& seen, const std::filesystem::path& reference,
                           const std::filesystem::path& seen_dir, const std::string& remake);
PictureCheck check_picture(const ColourPicture& seen, const std::filesystem::path& reference,
                           const std::filesystem::path& seen_dir, const std::string& remake);

}  // namespace frontends
