#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdl {

// How the picture is spread over the window.
enum class Filter {
  sharp_bilinear,  // whole-number pixels first, then smoothly to the 4:3 screen: even and sharp
  integer,         // whole-number pixels only, as near 4:3 as they come, in a black border
  nearest,         // each window pixel the nearest picture pixel on the 4:3 screen
};

// The tube the picture is seen on.
enum class Monitor { colour, white, green, amber };

// What the window is asked to look like.
struct WindowOptions {
  int scale = 0;  // the window 640k x 480k; 0: the largest that fits the screen
  bool fullscreen = false;
  Filter filter = Filter::sharp_bilinear;
  Monitor monitor = Monitor::colour;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Point {
  int x = 0, y = 0;
};

// A point of the window on a logical screen of `logical_w` x `logical_h` spread over `viewport`
// (outside it when in the border; the caller clamps).
Point screen_point(const Rect& viewport, int x, int y, int logical_w, int logical_h);

// The rectangle of a window of `window_w` x `window_h` that the picture fills under `filter`;
// the rest of the window is black.
Rect picture_viewport(Filter filter, int window_w, int window_h, int picture_w, int picture_h);

// The whole numbers each picture pixel is repeated by before the smoothing step: the least that
// reach the viewport's size, so smoothing only ever shrinks by less than two.
int prescale_factor(int picture_size, int viewport_size);

// The 256 palette indices of pc::Picture as 0xRRGGBB on `monitor`: the colours as they are, or
// their brightness in the tube's one colour.
std::array<uint32_t, 256> monitor_palette(Monitor monitor);

// Spreads a picture of 0xRRGGBB pixels over a viewport. Each viewport pixel is at most two
// picture pixels across and two down, blended; nearest and whole-number scaling are the case
// where the blend is always all of one.
class Scaler {
 public:
  void lay_out(Filter filter, int picture_w, int picture_h, int viewport_w, int viewport_h);
  int viewport_w() const { return int(columns_.size()); }
  int viewport_h() const { return int(rows_.size()); }
  // The viewport rectangle whose pixels read any of the picture's columns [x0, x1) and rows
  // [y0, y1).
  Rect affected(int x0, int y0, int x1, int y1) const;
  // Draws the viewport rectangle `target` of `picture` (rows of `picture_w` pixels) into `out`,
  // whose first pixel is the target's top left and whose rows are `out_stride` pixels apart.
  void draw(const uint32_t* picture, const Rect& target, uint32_t* out, size_t out_stride) const;

 private:
  // A viewport pixel along one axis: picture pixels `a` and `b`, `weight`/256 of b.
  struct Tap {
    int a = 0, b = 0;
    uint32_t weight = 0;
  };
  static std::vector<Tap> taps(Filter filter, int picture_size, int viewport_size);

  int picture_w_ = 0;
  std::vector<Tap> columns_, rows_;
  mutable std::vector<uint32_t> line_;
};

}  // namespace sdl
