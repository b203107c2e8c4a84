#pragma once
// Golden pictures of the graphics screen as small plain PBM files (a white screen pixel is a 1,
// which picture viewers show black). With TOLVA_UPDATE_GOLDEN set
// in the environment the test writes the picture instead of comparing (see
// tests/fixtures/base/remake.sh); look at the new picture before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/graphics.h"

namespace base_test {

inline std::string pbm_of(const base::Graphics& g, int left, int top, int width, int height) {
  std::ostringstream out;
  out << "P1\n" << width << " " << height << "\n";
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) out << (g.pixel(x, y) ? '1' : '0');
    out << "\n";
  }
  return out.str();
}

inline void expect_golden(const base::Graphics& g, const std::string& name, int left, int top, int width,
                          int height) {
  const std::string path = std::string(TOLVA_FIXTURES) + "/base/" + name;
  const std::string picture = pbm_of(g, left, top, width, height);
  if (std::getenv("TOLVA_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << picture;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden picture " << path;
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(picture, golden.str()) << "picture differs from " << path;
}

}  // namespace base_test
