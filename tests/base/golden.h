#pragma once
// Pictures of a part of the graphics screen, kept as small PBM files in tests/fixtures/base and
// compared through the one picture helper (tests/support/pictures.h). They were drawn with a
// lit screen pixel as a 1 (black in a viewer), the reverse of the runner's screenshots, so the
// picture compared holds ink where the screen is dark.
#include <string>

#include "base/graphics.h"
#include "frontends/common/picture_files.h"
#include "tests/support/pictures.h"

namespace base_test {

inline frontends::Bitmap bitmap_of(const base::Graphics& g, int left, int top, int width, int height) {
  frontends::Bitmap b{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.ink[size_t(y) * size_t(width) + size_t(x)] = g.pixel(left + x, top + y) ? 0 : 1;
  return b;
}

inline void expect_golden(const base::Graphics& g, const std::string& name, int left, int top, int width,
                          int height) {
  support::expect_picture(bitmap_of(g, left, top, width, height), "base/" + name);
}

}  // namespace base_test
