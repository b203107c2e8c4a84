/*
 * Keeps a coloured frame in step with an adapter's picture by passing row flags from one step to
 * the next. render() has the adapter redraw, then flags the rows of a pointer that moved,
 * appeared, went or changed shape. colour() turns flagged rows into RGB and lays the pointer on
 * top. render() has to run first, since colour() reads the picture, flags and pointer it stored;
 * mark() can add rows in between.
 */
#include "frontends/common/frame_rows.h"

#include <algorithm>

#include "frontends/common/pointer.h"
#include "platform/pc/mouse.h"

namespace frontends {

namespace {

// The driver's pointer moves over 640x200 whatever the picture's size; the arrow is this many
// picture rows high, a text mode's pointer one cell of 25 rows.
constexpr int kMouseHeight = 200;
constexpr int kArrowRows = 16;
constexpr int kTextRows = 25;

}  // namespace

void FrameRows::render(const pc::VideoAdapter& adapter, const pc::MouseDriver& mouse, bool blink_on,
                       bool whole) {
  if (&adapter != drawn_adapter_) {
    // An empty record keeps what one adapter drew from being taken for the state of another.
    drawn_ = {};
    drawn_adapter_ = &adapter;
  }
  adapter.render_changes(picture_, drawn_, blink_on, changed_rows_);
  if (picture_.width <= 0 || picture_.height <= 0) return;
  const size_t pixels = picture_.pixels.size();
  const bool resized = frame_.size() != pixels || frame_width_ != picture_.width;
  if (resized) {
    frame_.assign(pixels, 0);
    frame_width_ = picture_.width;
  }
  // A resized frame holds zeros, not palette colours, so its whole height has to be coloured.
  if (whole || resized) std::fill(changed_rows_.begin(), changed_rows_.end(), 1);
  const Pointer now{mouse.pointer_shown(), adapter.text_mode(), mouse.x(), mouse.y()};
  if (now.shown != pointer_.shown || now.text != pointer_.text ||
      (now.shown && (now.x != pointer_.x || now.y != pointer_.y))) {
    // The old rows need the picture back where the pointer was; the new ones need the pointer
    // drawn.
    for (const Pointer& p : {pointer_, now})
      if (p.shown) {
        const auto [top, bottom] = pointer_rows(p);
        mark(top, bottom);
      }
  }
  pointer_ = now;
}

// In text the top is rounded down to a cell: with 350 rows and y = 100, top is 175, a cell is 14
// rows, and the result is 168 to 182.
std::array<int, 2> FrameRows::pointer_rows(const Pointer& p) const {
  const int height = picture_.height;
  int top = p.y * height / kMouseHeight, bottom = top + kArrowRows;
  if (p.text) {
    const int cell = std::max(1, height / kTextRows);
    top = top / cell * cell;
    bottom = top + cell;
  }
  return {std::clamp(top, 0, height), std::clamp(bottom, 0, height)};
}

void FrameRows::mark(int top, int bottom) {
  top = std::clamp(top, 0, int(changed_rows_.size()));
  bottom = std::clamp(bottom, top, int(changed_rows_.size()));
  std::fill(changed_rows_.begin() + top, changed_rows_.begin() + bottom, 1);
}

bool FrameRows::marked(int top, int bottom) const {
  top = std::clamp(top, 0, int(changed_rows_.size()));
  bottom = std::clamp(bottom, top, int(changed_rows_.size()));
  return std::find(changed_rows_.begin() + top, changed_rows_.begin() + bottom, 1) !=
         changed_rows_.begin() + bottom;
}

FrameRows::Rows FrameRows::colour(const std::array<uint32_t, 256>& palette) {
  if (picture_.width <= 0 || picture_.height <= 0) return {};
  // The pointer is drawn over freshly coloured rows only: a text cell reversed twice would
  // show unreversed.
  const auto [pointer_top, pointer_bottom] = pointer_rows(pointer_);
  const bool draw_pointer_now = pointer_.shown && marked(pointer_top, pointer_bottom);
  if (draw_pointer_now) mark(pointer_top, pointer_bottom);
  const auto first = std::find(changed_rows_.begin(), changed_rows_.end(), 1);
  if (first == changed_rows_.end()) return {};
  const int first_row = int(first - changed_rows_.begin());
  // The search from the back gives one past the last flagged row: flags 0 1 0 1 0 give rows 1 to
  // 4, and the loop skips row 2.
  const int end_row = int(changed_rows_.rend() - std::find(changed_rows_.rbegin(), changed_rows_.rend(), 1));
  const size_t width = size_t(picture_.width);
  for (int y = first_row; y < end_row; ++y) {
    if (!changed_rows_[size_t(y)]) continue;
    const uint8_t* in = picture_.pixels.data() + size_t(y) * width;
    uint32_t* out = frame_.data() + size_t(y) * width;
    for (size_t x = 0; x < width; ++x) out[x] = palette[in[x]];
  }
  if (draw_pointer_now)
    draw_pointer(frame_, picture_.width, picture_.height, pointer_.x, pointer_.y, pointer_.text, palette[15]);
  return {first_row, end_row};
}

}  // namespace frontends
