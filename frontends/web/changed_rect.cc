/*
 * Finds the box around all differing pixels of two pictures, narrowing the rows by whole-row
 * compares before it looks at single columns.
 */
#include "frontends/web/changed_rect.h"

#include <algorithm>
#include <cstring>

namespace web {

Rect changed_rect(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int width,
                  int height) {
  const size_t row = size_t(width);
  if (width <= 0 || height <= 0 || before.size() < row * size_t(height) ||
      after.size() < row * size_t(height))
    return Rect{0, 0, std::max(width, 0), std::max(height, 0)};
  auto row_differs = [&](int y) {
    return std::memcmp(&before[size_t(y) * row], &after[size_t(y) * row], row * sizeof(uint32_t)) != 0;
  };
  int top = 0;
  while (top < height && !row_differs(top)) ++top;
  if (top == height) return Rect{};
  // Row top differs, so the upward search needs no bound.
  int bottom = height - 1;
  while (!row_differs(bottom)) --bottom;
  int left = width;
  int right = -1;
  // Each row searches only outside the columns found so far: with left 10 and right 20, it tests 0
  // to 9 and width - 1 down to 21.
  for (int y = top; y <= bottom; ++y) {
    const uint32_t* b = &before[size_t(y) * row];
    const uint32_t* a = &after[size_t(y) * row];
    for (int x = 0; x < left; ++x)
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    for (int x = width - 1; x > right; --x)
      if (a[x] != b[x]) {
        right = x;
        break;
      }
  }
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace web
