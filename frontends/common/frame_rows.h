#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/video_adapter.h"

namespace pc {
class MouseDriver;
}

namespace frontends {

// A frontend's frame of the active adapter's picture (0xRRGGBB pixels, the mouse pointer drawn
// over it), brought up to date row by row: the adapter draws again only what changed in its
// memory or registers, and only those rows, with the pointer's, are coloured again. The window
// and the page both show their picture through one.
class FrameRows {
 public:
  // The rows from the first that changed to past the last (first == end: none did).
  struct Rows {
    int first = 0;
    int end = 0;
    bool empty() const { return first >= end; }
  };

  // Brings the picture up to date and flags the rows that may differ from the frame now: those
  // the adapter changed (all of them when `whole`, when the picture's size changed or another
  // adapter shows it) and those the pointer left or entered.
  void render(const pc::VideoAdapter& adapter, const pc::MouseDriver& mouse, bool blink_on, bool whole);
  // Flags the rows from `top` to before `bottom` too (a frontend's own drawing over the picture),
  // and tells whether any of them is flagged.
  void mark(int top, int bottom);
  bool marked(int top, int bottom) const;
  // Colours the flagged rows with `palette` and draws the pointer over them, in its monitor's
  // white (`palette[15]`); the rows of the frame that changed.
  Rows colour(const std::array<uint32_t, 256>& palette);

  int width() const { return picture_.width; }
  int height() const { return picture_.height; }
  std::vector<uint32_t>& frame() { return frame_; }
  const std::vector<uint8_t>& changed_rows() const { return changed_rows_; }

 private:
  struct Pointer {
    bool shown = false;
    bool text = false;
    int x = -1, y = -1;
  };
  // The picture rows the pointer covers (top, bottom).
  std::array<int, 2> pointer_rows(const Pointer& p) const;

  pc::Picture picture_;
  pc::DrawnFrom drawn_;  // what picture_ was drawn from
  const pc::VideoAdapter* drawn_adapter_ = nullptr;
  std::vector<uint8_t> changed_rows_;
  std::vector<uint32_t> frame_;
  int frame_width_ = 0;
  Pointer pointer_;  // as the frame shows it
};

}  // namespace frontends
