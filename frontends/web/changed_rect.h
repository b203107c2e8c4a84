#pragma once
#include <cstdint>
#include <vector>

namespace web {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;  // 0: nothing
  int h = 0;
};

// The smallest rectangle holding every pixel in which two pictures of `width` x `height`
// differ (w == 0 when none does).
Rect changed_rect(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int width,
                  int height);

}  // namespace web
