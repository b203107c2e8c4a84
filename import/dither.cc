/*
 * Reduces a small grey picture to the two colours of an icon. dither_icon crops the picture to the
 * icon's size, passes it through stretched, sharpened and atkinson in that order, then inverts it
 * if needed and centres it. The order matters: sharpening clamps to 0 and 1 and the diffusion cuts
 * at 0.5, so both count on levels already spread over the full range.
 */
#include "import/dither.h"

#include <algorithm>

namespace import {

// The darkest level becomes 0 and the lightest 1: with levels from 0.2 to 0.6, 0.4 becomes 0.5. An
// empty picture returns early, as it has no minimum to read.
GreyImage stretched(GreyImage picture) {
  if (picture.level.empty()) return picture;
  auto [lo, hi] = std::minmax_element(picture.level.begin(), picture.level.end());
  const float low = *lo, range = *hi - *lo;
  // A picture of one grey stays that grey.
  if (range < 0.05f) return picture;
  for (float& v : picture.level) v = (v - low) / range;
  return picture;
}

GreyImage sharpened(const GreyImage& picture) {
  GreyImage out = picture;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      float sum = 0;
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < picture.width && ny >= 0 && ny < picture.height) {
            sum += picture.at(nx, ny);
            ++n;
          }
        }
      const float v = picture.at(x, y);
      out.level[size_t(y * picture.width + x)] = std::clamp(2 * v - sum / float(n), 0.0f, 1.0f);
    }
  return out;
}

std::vector<bool> atkinson(const GreyImage& picture) {
  struct Tap {
    int dx, dy;
  };
  // The taps lie to the right or in the rows below, which are still to be visited, so a decided
  // pixel is not changed again.
  static constexpr Tap kTaps[] = {{1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}};
  std::vector<float> level = picture.level;
  std::vector<bool> white(level.size());
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t at = size_t(y * picture.width + x);
      const bool on = level[at] >= 0.5f;
      white[at] = on;
      // A level of 0.4 turns black and hands 0.05 to each of the six taps. Shares that fall
      // outside the picture are lost.
      const float share = (level[at] - (on ? 1.0f : 0.0f)) / 8;
      for (Tap t : kTaps) {
        int nx = x + t.dx, ny = y + t.dy;
        if (nx >= 0 && nx < picture.width && ny < picture.height)
          level[size_t(ny * picture.width + nx)] += share;
      }
    }
  return white;
}

// A picture larger than the icon is cropped at the right and bottom, not scaled, so it should
// arrive at its final size.
base::IconBits dither_icon(const GreyImage& picture) {
  GreyImage fitted;
  fitted.width = std::min(picture.width, base::IconBits::kColumns);
  fitted.height = std::min(picture.height, base::IconBits::kRows);
  for (int y = 0; y < fitted.height; ++y)
    for (int x = 0; x < fitted.width; ++x) fitted.level.push_back(picture.at(x, y));
  const std::vector<bool> white = atkinson(sharpened(stretched(fitted)));
  const size_t lit = size_t(std::count(white.begin(), white.end(), true));
  // Exactly half white is left as it is: of 1000 pixels, 501 white ones invert and 500 do not.
  const bool invert = lit * 2 > white.size();
  base::IconBits icon;
  // An odd remainder puts the spare pixel at the right or bottom: a width of 47 starts at column 1
  // and leaves two free behind it. The margin is not touched by the inversion.
  const int left = (base::IconBits::kColumns - fitted.width) / 2,
            top = (base::IconBits::kRows - fitted.height) / 2;
  for (int y = 0; y < fitted.height; ++y)
    for (int x = 0; x < fitted.width; ++x)
      icon.set(left + x, top + y, white[size_t(y * fitted.width + x)] != invert);
  return icon;
}

}  // namespace import
