#include "import/dither.h"

#include <algorithm>

namespace import {

base::IconBits dither_icon(const GreyImage& picture) {
  const int w = std::min(picture.width, base::IconBits::kColumns);
  const int h = std::min(picture.height, base::IconBits::kRows);
  std::vector<float> level(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) level[size_t(y * w + x)] = picture.at(x, y);
  std::vector<bool> white(level.size());
  auto spread = [&](int x, int y, float error) {
    if (x >= 0 && x < w && y < h) level[size_t(y * w + x)] += error;
  };
  for (int y = 0; y < h; ++y) {
    bool left_to_right = y % 2 == 0;
    for (int i = 0; i < w; ++i) {
      int x = left_to_right ? i : w - 1 - i;
      int ahead = left_to_right ? 1 : -1;
      float old = level[size_t(y * w + x)];
      bool on = old >= 0.5f;
      white[size_t(y * w + x)] = on;
      float error = old - (on ? 1.0f : 0.0f);
      spread(x + ahead, y, error * 7 / 16);
      spread(x - ahead, y + 1, error * 3 / 16);
      spread(x, y + 1, error * 5 / 16);
      spread(x + ahead, y + 1, error * 1 / 16);
    }
  }
  size_t lit = size_t(std::count(white.begin(), white.end(), true));
  bool invert = lit * 2 > white.size();
  base::IconBits icon;
  const int left = (base::IconBits::kColumns - w) / 2, top = (base::IconBits::kRows - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) icon.set(left + x, top + y, white[size_t(y * w + x)] != invert);
  return icon;
}

}  // namespace import
