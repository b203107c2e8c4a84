/*
 * Scales a picture into the window's surface and sends the part that changed. show() compares the
 * frame with the copy in shown_, takes the rectangle around all differences, maps it to the
 * viewport and lets draw() fill it. lay_out() must have run for the current surface and picture
 * size, because draw() relies on its viewport and lookup tables; show() sees to that before
 * drawing. to_logical() uses the same viewport to turn window points back into picture positions.
 */
#include "frontends/sdl/surface_frame.h"

#include <algorithm>
#include <cstring>

namespace sdl {

namespace {

// The monitor's face is 4:3 whatever the picture's size.
constexpr int kAspectWidth = 4, kAspectHeight = 3;

// The first viewport column (or row) whose picture column is `source` or beyond.
int first_target(int source, int target_size, int source_size) {
  // Rounds up to undo the rounding down in lay_out()'s tables. With 320 picture columns on 800,
  // column 1 starts at 3: 2 * 320 / 800 is still 0, 3 * 320 / 800 is 1. A source equal to
  // source_size gives target_size, so exclusive ends map correctly too.
  return int((int64_t(source) * target_size + source_size - 1) / source_size);
}

}  // namespace

void SurfaceFrame::lay_out(SDL_Surface* surface, int width, int height) {
  surface_ = surface;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  int w = surface->w, h = surface->h;
  // Compares the ratios by cross-multiplying, without fractions. A 1920x1080 window is wider than
  // 4:3 (5760 > 4320), so the viewport is 1440x1080 with a bar of 240 on each side.
  if (int64_t(w) * kAspectHeight > int64_t(h) * kAspectWidth) {
    viewport_.h = h;
    viewport_.w = int(int64_t(h) * kAspectWidth / kAspectHeight);
  } else {
    viewport_.w = w;
    viewport_.h = int(int64_t(w) * kAspectHeight / kAspectWidth);
  }
  viewport_.x = (w - viewport_.w) / 2;
  viewport_.y = (h - viewport_.h) / 2;
  source_column_.resize(size_t(viewport_.w));
  for (int x = 0; x < viewport_.w; ++x) source_column_[size_t(x)] = int(int64_t(x) * width / viewport_.w);
  source_row_.resize(size_t(viewport_.h));
  for (int y = 0; y < viewport_.h; ++y) source_row_[size_t(y)] = int(int64_t(y) * height / viewport_.h);
  shown_width_ = width;
  shown_height_ = height;
}

bool SurfaceFrame::show(SDL_Window* window, const std::vector<uint32_t>& frame, int width, int height,
                        bool whole) {
  last_update_ = {};
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  // Any of these changes makes the tables or shown_ out of date. The size test on shown_ also
  // keeps the row comparison below within its bounds.
  whole = whole || surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_ ||
          width != shown_width_ || height != shown_height_ || shown_.size() != frame.size();
  if (whole) lay_out(surface, width, height);
  // Nothing to draw is no failure: the result is true and last_update_ stays empty.
  if (viewport_.w <= 0 || viewport_.h <= 0 || width <= 0 || height <= 0) return true;

  // The picture rectangle that differs from what was sent.
  int x0 = width, x1 = 0, y0 = height, y1 = 0;
  if (whole) {
    x0 = 0, x1 = width, y0 = 0, y1 = height;
  } else {
    for (int y = 0; y < height; ++y) {
      const uint32_t* now = frame.data() + size_t(y) * size_t(width);
      const uint32_t* was = shown_.data() + size_t(y) * size_t(width);
      if (std::memcmp(now, was, size_t(width) * sizeof(uint32_t)) == 0) continue;
      // memcmp() found a difference in this row, so both scans stop inside it without a bounds
      // check.
      int left = 0, right = width;
      while (now[left] == was[left]) ++left;
      while (now[right - 1] == was[right - 1]) --right;
      x0 = std::min(x0, left);
      x1 = std::max(x1, right);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
    // x0 is still at width when no row differed.
    if (x0 >= x1) return true;
  }
  shown_.resize(frame.size());
  for (int y = y0; y < y1; ++y) {
    const size_t at = size_t(y) * size_t(width) + size_t(x0);
    std::copy_n(frame.data() + at, size_t(x1 - x0), shown_.data() + at);
  }

  SDL_Rect target{first_target(x0, viewport_.w, width), first_target(y0, viewport_.h, height), 0, 0};
  target.w = first_target(x1, viewport_.w, width) - target.x;
  target.h = first_target(y1, viewport_.h, height) - target.y;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // Clearing comes before draw(), which would otherwise have its picture wiped.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  draw(surface, frame, target);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  last_update_ = whole ? SDL_Rect{0, 0, surface->w, surface->h}
                       : SDL_Rect{viewport_.x + target.x, viewport_.y + target.y, target.w, target.h};
  SDL_UpdateWindowSurfaceRects(window, &last_update_, 1);
  return true;
}

// Scales the viewport rectangle `target` of the picture into the surface.
void SurfaceFrame::draw(SDL_Surface* surface, const std::vector<uint32_t>& frame, const SDL_Rect& target) {
  // A changed strip can vanish when the picture is shrunk: with 640 columns on 320, column 1 alone
  // maps to start 1 and end 1, a width of 0.
  if (target.w <= 0 || target.h <= 0) return;
  // A surface with the frame's own pixel layout is written directly. For others the rows are built
  // tightly packed in converted_ and converted together at the end.
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888;
  const size_t row_pixels = size_t(target.w);
  if (!direct) converted_.resize(row_pixels * size_t(target.h));
  auto row_at = [&](int y) -> uint32_t* {
    if (!direct) return converted_.data() + size_t(y) * row_pixels;
    auto* bytes =
        static_cast<uint8_t*>(surface->pixels) + size_t(viewport_.y + target.y + y) * size_t(surface->pitch);
    return reinterpret_cast<uint32_t*>(bytes) + viewport_.x + target.x;
  };
  for (int y = 0; y < target.h; ++y) {
    uint32_t* out = row_at(y);
    const int source_y = source_row_[size_t(target.y + y)];
    // Enlarged pictures repeat rows, and copying the finished one saves the column lookups. The
    // first row has no predecessor in converted_, hence y > 0.
    if (y > 0 && source_row_[size_t(target.y + y - 1)] == source_y) {
      std::memcpy(out, row_at(y - 1), row_pixels * sizeof(uint32_t));  // the same picture row again
      continue;
    }
    const uint32_t* in = frame.data() + size_t(source_y) * size_t(shown_width_);
    const int* columns = source_column_.data() + target.x;
    for (size_t x = 0; x < row_pixels; ++x) out[x] = in[columns[x]];
  }
  if (!direct) {
    auto* bytes = static_cast<uint8_t*>(surface->pixels) +
                  size_t(viewport_.y + target.y) * size_t(surface->pitch) +
                  size_t(viewport_.x + target.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_RGB888, converted_.data(),
                      int(row_pixels * sizeof(uint32_t)), surface->format->format, bytes, surface->pitch);
  }
}

SDL_Point SurfaceFrame::to_logical(int x, int y, int logical_width, int logical_height) const {
  if (viewport_.w <= 0 || viewport_.h <= 0) return {0, 0};
  auto scale = [](int at, int origin, int size, int logical) {
    int64_t d = int64_t(at - origin) * logical;
    // Rounds down for negative distances too, so a point just left of the picture stays outside
    // it. With origin 240, size 1440 and logical width 640, x = 239 gives -1, where plain division
    // would give 0.
    return int(d >= 0 ? d / size : -((-d + size - 1) / size));
  };
  return {scale(x, viewport_.x, viewport_.w, logical_width),
          scale(y, viewport_.y, viewport_.h, logical_height)};
}

}  // namespace sdl
