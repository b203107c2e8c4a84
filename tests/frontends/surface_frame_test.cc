#ifdef TOLVA_HAVE_SDL
#include "frontends/sdl/surface_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 200;

// A window of SDL's dummy video driver, whose surface is plain memory.
class SurfaceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 960, 720, 0);
    ASSERT_TRUE(window_) << SDL_GetError();
    for (size_t i = 0; i < picture_.size(); ++i) picture_[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    frame_.set_filter(sdl::Filter::nearest);  // each window pixel one picture pixel, as checked here
  }
  void TearDown() override {
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  uint32_t window_pixel(int x, int y) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
  // Every window pixel inside the viewport is its nearest picture pixel; outside, black.
  void expect_window_shows_picture(SDL_Rect viewport) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    int wrong = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        bool inside =
            x >= viewport.x && x < viewport.x + viewport.w && y >= viewport.y && y < viewport.y + viewport.h;
        uint32_t want = 0;
        if (inside) {
          int px = (x - viewport.x) * kWidth / viewport.w, py = (y - viewport.y) * kHeight / viewport.h;
          want = picture_[size_t(py) * kWidth + size_t(px)];
        }
        if (window_pixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << "window pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
  void paint(int x0, int y0, int w, int h, uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) picture_[size_t(y) * kWidth + size_t(x)] = rgb;
  }

  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> picture_ = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  sdl::SurfaceFrame frame_;
};

TEST_F(SurfaceFrameTest, OnlyTheChangedRectangleIsSentAndTheWindowStaysWhole) {
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  EXPECT_EQ(frame_.last_update().w, 960);  // the first frame is all of it
  EXPECT_EQ(frame_.last_update().h, 720);

  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  EXPECT_EQ(frame_.last_update().w, 0);  // nothing changed, nothing sent

  // Picture columns 100..109 and rows 50..54 are window columns 150..164 and rows 180..197
  // (1.5 and 3.6 window pixels a picture pixel).
  paint(100, 50, 10, 5, 0xFFFFFF);
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  const SDL_Rect& r = frame_.last_update();
  EXPECT_EQ(r.x, 150);
  EXPECT_EQ(r.y, 180);
  EXPECT_EQ(r.w, 15);
  EXPECT_EQ(r.h, 18);

  // Changes at both edges and in two places at once, then the whole window is compared.
  paint(0, 0, 1, 1, 0x123456);
  paint(639, 199, 1, 1, 0x654321);
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  EXPECT_EQ(frame_.last_update().w, 960);
  EXPECT_EQ(frame_.last_update().h, 720);
  paint(300, 120, 3, 2, 0x00FF00);
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  expect_window_shows_picture({0, 0, 960, 720});
}

TEST_F(SurfaceFrameTest, AWindowOfAnotherShapeGetsBlackBarsAndPointsMapIntoThePicture) {
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  SDL_SetWindowSize(window_, 1000, 600);  // wider than 4:3: an 800x600 screen in the middle
  ASSERT_TRUE(frame_.show(window_, picture_, kWidth, kHeight, false));
  EXPECT_EQ(frame_.last_update().w, 1000);
  expect_window_shows_picture({100, 0, 800, 600});

  struct Case {
    int x, y, lx, ly;
  };
  for (const Case& c : {Case{100, 0, 0, 0}, Case{899, 599, 639, 479}, Case{500, 300, 320, 240},
                        Case{99, 0, -1, 0}, Case{900, 10, 640, 8}}) {
    SDL_Point p = frame_.to_logical(c.x, c.y, 640, 480);
    EXPECT_EQ(p.x, c.lx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ly) << c.x << "," << c.y;
  }
}

}  // namespace
#endif
