#ifdef TOLVA_HAVE_SDL
#include "frontends/sdl/scaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pictures.h"

namespace {

using sdl::Filter;

// A picture of 8x4 with edges of every kind: single pixels, a two-pixel bar, colour beside
// white, a blue column down the right.
constexpr int kPatternW = 8, kPatternH = 4;
const uint32_t kPattern[kPatternW * kPatternH] = {
    0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xAA0000, 0xAA0000, 0x000000, 0x0000AA,
    0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xAA0000, 0xAA0000, 0x000000, 0x0000AA,
    0x000000, 0x000000, 0x55FF55, 0x55FF55, 0x000000, 0x000000, 0xFFFFFF, 0x0000AA,
    0xFFFF55, 0x000000, 0x55FF55, 0x55FF55, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x0000AA,
};

// The whole window as the filter shows the pattern: the viewport drawn, black around it.
std::vector<uint32_t> window_picture(Filter filter, int window_w, int window_h) {
  std::vector<uint32_t> window(size_t(window_w) * size_t(window_h), 0);
  const sdl::Rect v = sdl::picture_viewport(filter, window_w, window_h, kPatternW, kPatternH);
  sdl::Scaler scaler;
  scaler.lay_out(filter, kPatternW, kPatternH, v.w, v.h);
  scaler.draw(kPattern, {0, 0, v.w, v.h}, window.data() + size_t(v.y) * size_t(window_w) + size_t(v.x),
              size_t(window_w));
  return window;
}

TEST(WindowFilters, ThePatternAsEachFilterShowsIt) {
  struct Case {
    Filter filter;
    const char* name;
    int window_w, window_h;
  };
  // 14x9: a viewport of 12x9, 1.5 and 2.25 window pixels a picture pixel (whole numbers: 1x2);
  // 40x20: 3.25 and 5 (whole numbers: 2x3, exactly 4:3, before the larger 4x5 of the wrong shape).
  for (const Case& c :
       {Case{Filter::sharp_bilinear, "sharp-14x9", 14, 9}, Case{Filter::integer, "integer-14x9", 14, 9},
        Case{Filter::nearest, "nearest-14x9", 14, 9}, Case{Filter::sharp_bilinear, "sharp-40x20", 40, 20},
        Case{Filter::integer, "integer-40x20", 40, 20}, Case{Filter::nearest, "nearest-40x20", 40, 20}}) {
    SCOPED_TRACE(c.name);
    support::expect_picture(
        frontends::ColourPicture{c.window_w, c.window_h, window_picture(c.filter, c.window_w, c.window_h)},
        std::string("frontends/filters/") + c.name + ".ppm");
  }
}

// At the sizes people use, the smoothing step only ever blends two neighbours, and each picture
// pixel is at least as many whole window pixels as the prescale allows.
TEST(WindowFilters, ViewportsAndPrescaleAtTheUsualSizes) {
  struct Case {
    Filter filter;
    int window_w, window_h;
    sdl::Rect want;
  };
  const Case cases[] = {
      {Filter::sharp_bilinear, 1280, 960, {0, 0, 1280, 960}},
      {Filter::sharp_bilinear, 1920, 1080, {240, 0, 1440, 1080}},
      {Filter::nearest, 960, 720, {0, 0, 960, 720}},
      {Filter::integer, 1280, 960, {0, 80, 1280, 800}},      // 2x4: the shape nearest 4:3 that fits
      {Filter::integer, 1920, 1080, {320, 40, 1280, 1000}},  // 2x5
      {Filter::integer, 960, 720, {160, 160, 640, 400}},     // 1x2
      {Filter::integer, 600, 150, {200, 0, 200, 150}},       // smaller than the picture: as nearest
  };
  for (const Case& c : cases) {
    const sdl::Rect v = sdl::picture_viewport(c.filter, c.window_w, c.window_h, 640, 200);
    EXPECT_EQ(v.x, c.want.x) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(v.y, c.want.y) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(v.w, c.want.w) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(v.h, c.want.h) << c.window_w << "x" << c.window_h;
  }
  EXPECT_EQ(sdl::prescale_factor(200, 960), 5);  // 1000 rows, smoothed down to 960
  EXPECT_EQ(sdl::prescale_factor(640, 1280), 2);
  EXPECT_EQ(sdl::prescale_factor(640, 1440), 3);
}

// Whole-number scaling repeats each picture pixel exactly; smoothing keeps the inside of each
// picture pixel its own colour and blends only where two meet.
TEST(WindowFilters, SharpPixelsStayTheirColourInsideAndBlendOnlyAtEdges) {
  std::vector<uint32_t> picture(640 * 200);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (i / 640 + i % 640) % 2 ? 0xFFFFFF : 0x000000;
  sdl::Scaler scaler;
  scaler.lay_out(Filter::sharp_bilinear, 640, 200, 1280, 960);
  std::vector<uint32_t> out(1280 * 960);
  scaler.draw(picture.data(), {0, 0, 1280, 960}, out.data(), 1280);
  int pure = 0;
  for (uint32_t p : out) pure += p == 0 || p == 0xFFFFFF;
  // 2 columns a pixel exactly; down, 4.8 rows of which about one blends at each edge.
  EXPECT_GT(pure, int(out.size()) * 3 / 4);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      const uint32_t p = out[size_t(y) * 1280 + size_t(x)];
      ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "a blend of black and white stays grey";
    }
  // The rectangle a change reaches: one picture pixel is two columns and at most seven rows.
  const sdl::Rect r = scaler.affected(10, 100, 11, 101);
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.w, 2);
  EXPECT_GE(r.h, 5);
  EXPECT_LE(r.h, 7);
}

TEST(WindowFilters, MonitorsTintTheBrightnessAndKeepBlackBlack) {
  const auto colour = sdl::monitor_palette(sdl::Monitor::colour);
  const auto green = sdl::monitor_palette(sdl::Monitor::green);
  const auto amber = sdl::monitor_palette(sdl::Monitor::amber);
  const auto white = sdl::monitor_palette(sdl::Monitor::white);
  EXPECT_EQ(colour[1], 0x0000AAu);
  EXPECT_EQ(green[0], 0u);
  EXPECT_EQ(amber[0], 0u);
  EXPECT_EQ(green[15], 0x33FF33u);
  EXPECT_EQ(amber[15], 0xFFB000u);
  EXPECT_EQ(white[15], 0xFFFFFFu);
  EXPECT_EQ(white[7], 0xAAAAAAu);
  // Normal and bright text of the monochrome card stay apart, and brighter colours stay brighter.
  EXPECT_LT(amber[7] >> 16, amber[15] >> 16);
  EXPECT_LT((green[1] >> 8) & 0xFF, (green[2] >> 8) & 0xFF);  // blue is darker than green
}

}  // namespace
#endif
