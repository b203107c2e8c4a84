/*
 * Keeps the window's surface in step with the picture while sending as little as it can. show()
 * lays everything out again if the surface, a size or the filter changed; otherwise it compares
 * the frame with shown_, the copy of what was last sent, and scales just the rectangle that
 * differs.
 */
#include "frontends/sdl/surface_frame.h"

#include <algorithm>
#include <cstring>

namespace sdl {

// Remembers the surface and the sizes this layout is for, which show() compares on the next frame.
void SurfaceFrame::lay_out(SDL_Surface* surface, int width, int height) {
  surface_ = surface;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  const Rect v = picture_viewport(filter_, surface->w, surface->h, width, height);
  viewport_ = {v.x, v.y, v.w, v.h};
  scaler_.lay_out(filter_, width, height, viewport_.w, viewport_.h);
  shown_width_ = width;
  shown_height_ = height;
}

bool SurfaceFrame::show(SDL_Window* window, const std::vector<uint32_t>& frame, int width, int height,
                        bool whole, int first_row, int end_row) {
  // Cleared first, so that the early returns report an empty update.
  last_update_ = {};
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  // SDL can hand out a new surface after a resize. set_filter() clears surface_, so a new filter
  // also ends up here, and the size of shown_ catches the first frame.
  whole = whole || surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_ ||
          width != shown_width_ || height != shown_height_ || shown_.size() != frame.size();
  if (whole) lay_out(surface, width, height);
  if (viewport_.w <= 0 || viewport_.h <= 0 || width <= 0 || height <= 0) return true;

  // The picture rectangle that differs from what was sent.
  int x0 = width, x1 = 0, y0 = height, y1 = 0;
  if (whole) {
    x0 = 0, x1 = width, y0 = 0, y1 = height;
  } else {
    for (int y = std::max(first_row, 0); y < std::min(end_row, height); ++y) {
      const uint32_t* now = frame.data() + size_t(y) * size_t(width);
      const uint32_t* was = shown_.data() + size_t(y) * size_t(width);
      // Besides skipping equal rows quickly, this makes sure a differing pixel exists, which is
      // what stops the two scans below within the row.
      if (std::memcmp(now, was, size_t(width) * sizeof(uint32_t)) == 0) continue;
      int left = 0, right = width;
      while (now[left] == was[left]) ++left;
      while (now[right - 1] == was[right - 1]) --right;
      // One rectangle grows around all changes: columns 10-12 of row 3 and column 40 of row 5 give
      // columns 10 to 40 of rows 3 to 5.
      x0 = std::min(x0, left);
      x1 = std::max(x1, right);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
    if (x0 >= x1) return true;
  }
  shown_.resize(frame.size());
  for (int y = y0; y < y1; ++y) {
    const size_t at = size_t(y) * size_t(width) + size_t(x0);
    std::copy_n(frame.data() + at, size_t(x1 - x0), shown_.data() + at);
  }

  const Rect affected = scaler_.affected(x0, y0, x1, y1);
  const SDL_Rect target{affected.x, affected.y, affected.w, affected.h};
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // Must come before draw(), since it wipes the picture's area as well.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  draw(surface, frame, target);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  // `target` counts from the viewport's corner, SDL from the window's. A whole repaint also sends
  // the bars.
  last_update_ = whole ? SDL_Rect{0, 0, surface->w, surface->h}
                       : SDL_Rect{viewport_.x + target.x, viewport_.y + target.y, target.w, target.h};
  SDL_UpdateWindowSurfaceRects(window, &last_update_, 1);
  return true;
}

// Scales the viewport rectangle `target` of the picture into the surface.
void SurfaceFrame::draw(SDL_Surface* surface, const std::vector<uint32_t>& frame, const SDL_Rect& target) {
  if (target.w <= 0 || target.h <= 0) return;
  const Rect t{target.x, target.y, target.w, target.h};
  auto* corner = static_cast<uint8_t*>(surface->pixels) +
                 size_t(viewport_.y + target.y) * size_t(surface->pitch) +
                 size_t(viewport_.x + target.x) * surface->format->BytesPerPixel;
  // This format has the frame's own 0x00RRGGBB layout, so the scaler can write straight into the
  // surface. Its stride counts pixels, hence the test that the pitch in bytes divides evenly.
  if (surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % sizeof(uint32_t) == 0) {
    scaler_.draw(frame.data(), t, reinterpret_cast<uint32_t*>(corner),
                 size_t(surface->pitch) / sizeof(uint32_t));
    return;
  }
  const size_t row_pixels = size_t(target.w);
  // Holds just the target, packed without gaps, so its stride is the target's width.
  converted_.resize(row_pixels * size_t(target.h));
  scaler_.draw(frame.data(), t, converted_.data(), row_pixels);
  SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_RGB888, converted_.data(),
                    int(row_pixels * sizeof(uint32_t)), surface->format->format, corner, surface->pitch);
}

// Uses the viewport of the last layout; before the first frame that is empty and the result is (0,
// 0).
SDL_Point SurfaceFrame::to_logical(int x, int y, int logical_width, int logical_height) const {
  const Point p =
      screen_point({viewport_.x, viewport_.y, viewport_.w, viewport_.h}, x, y, logical_width, logical_height);
  return {p.x, p.y};
}

}  // namespace sdl
