#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/sdl/scaler.h"

namespace sdl {

// The picture spread over the window's own surface, for hosts without a GPU to scale with: the
// screen in the middle of the window, black around it, scaled by the filter. Only the
// part of the picture that changed since the last frame is scaled and sent to the display, so
// a moved cursor box costs a few kilobytes instead of the whole window.
class SurfaceFrame {
 public:
  // Takes effect with the next frame, which is then drawn whole.
  void set_filter(Filter filter) {
    filter_ = filter;
    surface_ = nullptr;
  }
  // Shows `frame` (0x00RRGGBB, `width` x `height`) in the window; `whole` repaints all of it
  // (the window was exposed or resized). Only rows [first_row, end_row) can have changed since
  // the last frame. False when the window has no surface.
  bool show(SDL_Window* window, const std::vector<uint32_t>& frame, int width, int height, bool whole,
            int first_row = 0, int end_row = 1 << 30);
  // A point of the window on the logical screen of `logical_width` x `logical_height`
  // (outside the picture when in the letterbox bars; the caller clamps).
  SDL_Point to_logical(int x, int y, int logical_width, int logical_height) const;
  // The window rectangle the last frame sent (empty when nothing on it changed).
  const SDL_Rect& last_update() const { return last_update_; }

 private:
  void lay_out(SDL_Surface* surface, int width, int height);
  void draw(SDL_Surface* surface, const std::vector<uint32_t>& frame, const SDL_Rect& target);

  SDL_Surface* surface_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  SDL_Rect viewport_{};
  Filter filter_ = Filter::sharp_bilinear;
  Scaler scaler_;
  std::vector<uint32_t> shown_;  // the picture as last sent
  int shown_width_ = 0, shown_height_ = 0;
  std::vector<uint32_t> converted_;  // for a surface in another pixel format
  SDL_Rect last_update_{};
};

}  // namespace sdl
