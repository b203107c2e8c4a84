/*
 * Checks a picture against its reference file and leaves evidence when they disagree. Both
 * check_picture overloads go through one template, which turns either kind of picture into a plain
 * array of numbers, so that the comparison is written once and small overloads supply the format
 * and the colour of a difference. In update mode the reference is written and nothing is compared;
 * otherwise a missing, unreadable, differently sized or differing reference gives a failed result
 * with a message. The PPM reader and writer for colour pictures are here too.
 */
#include "frontends/common/picture_compare.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace frontends {

namespace fs = std::filesystem;

namespace {

// What the comparison needs of a picture kind: its pixels as numbers, its file format, and
// the picture of the differences.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> values;
};

Pixels pixels_of(const Bitmap& b) { return {b.width, b.height, {b.ink.begin(), b.ink.end()}}; }
Pixels pixels_of(const ColourPicture& p) { return {p.width, p.height, p.rgb}; }

// In encode, decode and lit the first argument picks the overload by its type; its contents are
// not read.
std::string encode(const Bitmap&, const Pixels& p) {
  Bitmap b{p.width, p.height, {p.values.begin(), p.values.end()}};
  return encode_pbm(b);
}
std::string encode(const ColourPicture&, const Pixels& p) {
  return encode_ppm({p.width, p.height, p.values});
}
Pixels decode(const Bitmap&, const std::string& bytes) { return pixels_of(decode_pbm(bytes)); }
Pixels decode(const ColourPicture&, const std::string& bytes) { return pixels_of(decode_ppm(bytes)); }
// Lit where the two differ: white on black in colour, ink on two colours.
uint32_t lit(const Bitmap&) { return 1; }
uint32_t lit(const ColourPicture&) { return 0xFFFFFF; }

std::string size_text(const Pixels& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

// Expects `seen` to hold width x height values, because the loop below uses one index for both
// pictures. Failures to read the reference or to keep evidence become part of the result, but in
// update mode a failed write throws to the caller.
template <typename Picture>
PictureCheck check(const Picture& seen_picture, const fs::path& reference, const fs::path& seen_dir,
                   const std::string& remake) {
  const Pixels seen = pixels_of(seen_picture);
  const std::string ext = reference.extension().string();
  const fs::path actual = seen_dir / (reference.stem().string() + "-ACTUAL" + ext);
  const fs::path diff = seen_dir / (reference.stem().string() + "-DIFF" + ext);
  // Runs on the failing paths alone, and catches its own errors so that a folder that cannot be
  // written does not hide the real reason for the failure.
  auto keep_seen = [&]() -> std::string {
    try {
      write_file(actual, encode(seen_picture, seen));
      return "; seen: " + actual.string();
    } catch (const std::exception& e) {
      return std::string("; the picture seen could not be kept: ") + e.what();
    }
  };

  if (updating_references()) {
    fs::create_directories(reference.parent_path());
    write_file(reference, encode(seen_picture, seen));
    return {PictureCheck::Outcome::updated, ""};
  }
  // With an error code, exists() answers false instead of throwing, so a path that cannot be
  // examined counts as missing.
  std::error_code ec;
  if (!fs::exists(reference, ec)) {
    return {PictureCheck::Outcome::missing,
            "no reference picture " + reference.string() + " (" + remake + " makes it)" + keep_seen()};
  }
  Pixels want;
  try {
    want = decode(seen_picture, read_file(reference));
  } catch (const std::exception& e) {
    return {PictureCheck::Outcome::differs, reference.string() + ": " + e.what() + keep_seen()};
  }
  // Sizes are compared before pixels: the decoders fill exactly width x height values, so equal
  // sizes keep want.values[i] in range.
  if (want.width != seen.width || want.height != seen.height) {
    return {PictureCheck::Outcome::differs, "the picture is " + size_text(seen) + ", " + reference.string() +
                                                " is " + size_text(want) + keep_seen()};
  }
  Pixels differences{seen.width, seen.height, std::vector<uint32_t>(seen.values.size(), 0)};
  size_t count = 0, first = 0;
  for (size_t i = 0; i < seen.values.size(); ++i) {
    if (seen.values[i] == want.values[i]) continue;
    // The old count is tested, so `first` is set at the first difference and then left alone.
    if (count++ == 0) first = i;
    differences.values[i] = lit(seen_picture);
  }
  if (count == 0) {
    // Removing a file that is not there is no error, and a real error goes into `ec` unread, so
    // clearing up cannot turn a match into a failure.
    fs::remove(actual, ec);
    fs::remove(diff, ec);
    return {PictureCheck::Outcome::match, ""};
  }
  // The index is turned back into a position: in a picture 640 wide, index 1285 is x = 1285 % 640
  // = 5, y = 1285 / 640 = 2.
  std::string message = "the picture differs from " + reference.string() + " in " + std::to_string(count) +
                        " pixels, the first at (" + std::to_string(first % size_t(seen.width)) + ", " +
                        std::to_string(first / size_t(seen.width)) + ")" + keep_seen();
  // The difference picture is an extra: if it cannot be written, the message leaves it out and the
  // outcome stays `differs`.
  try {
    write_file(diff, encode(seen_picture, differences));
    message += ", differences: " + diff.string();
  } catch (const std::exception&) {
  }
  return {PictureCheck::Outcome::differs, message};
}

}  // namespace

bool updating_references() {
  const char* value = std::getenv("TOLVA_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// Pixels must stay within 0xFFFFFF: the red sample is not masked, and higher bits would push it
// above the 255 that the header promises and decode_ppm accepts. 0xFF8000 is written as "255 128
// 0".
std::string encode_ppm(const ColourPicture& picture) {
  std::string out = "P3\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.rgb[size_t(y) * size_t(picture.width) + size_t(x)];
      if (x) out += ' ';
      out += std::to_string(p >> 16) + ' ' + std::to_string((p >> 8) & 0xFF) + ' ' + std::to_string(p & 0xFF);
    }
    out += '\n';
  }
  return out;
}

ColourPicture decode_ppm(const std::string& bytes) {
  size_t at = 0;
  auto skip_space = [&] {
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
        ++at;
      } else {
        break;
      }
    }
  };
  // Skips blanks and # comments, then reads up to six digits, which keeps the value well inside an
  // int. `what` names the missing item in the error.
  auto number = [&](const char* what) {
    skip_space();
    long value = 0;
    size_t digits = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && digits < 6) {
      value = value * 10 + (bytes[at++] - '0');
      ++digits;
    }
    if (digits == 0) throw std::runtime_error(std::string("PPM: no ") + what);
    return value;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '3' && bytes[1] != '6'))
    throw std::runtime_error("not a PPM picture (P3 or P6)");
  const bool plain = bytes[1] == '3';
  at = 2;
  ColourPicture p;
  p.width = int(number("width"));
  p.height = int(number("height"));
  if (number("depth") != 255) throw std::runtime_error("PPM: the depth is not 255");
  // A pixel takes at least three bytes in either format, so more pixels than file bytes means a
  // wrong header. Testing this before the resize keeps a few header digits from asking for a huge
  // allocation.
  if (p.width <= 0 || p.height <= 0 || size_t(p.width) * size_t(p.height) > bytes.size())
    throw std::runtime_error("PPM: the size does not fit the file");
  p.rgb.resize(size_t(p.width) * size_t(p.height));
  if (!plain) ++at;  // the one blank after the depth
  for (uint32_t& pixel : p.rgb) {
    uint32_t value = 0;
    for (int channel = 0; channel < 3; ++channel) {
      long c = 0;
      if (plain) {
        c = number("sample");
        if (c > 255) throw std::runtime_error("PPM: a sample above 255");
      } else {
        if (at >= bytes.size()) throw std::runtime_error("PPM: the pixels end early");
        c = static_cast<unsigned char>(bytes[at++]);
      }
      // Red ends up in the high byte: samples 255, 128, 0 go through 0xFF and 0xFF80 to 0xFF8000.
      value = value << 8 | uint32_t(c);
    }
    pixel = value;
  }
  return p;
}

PictureCheck check_picture(const Bitmap& seen, const fs::path& reference, const fs::path& seen_dir,
                           const std::string& remake) {
  return check(seen, reference, seen_dir, remake);
}

PictureCheck check_picture(const ColourPicture& seen, const fs::path& reference, const fs::path& seen_dir,
                           const std::string& remake) {
  return check(seen, reference, seen_dir, remake);
}

}  // namespace frontends
