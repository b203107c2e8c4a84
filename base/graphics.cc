/*
 * Draws points, lines, boxes, ellipses, fills and glyph cells straight into the machine's CGA
 * memory. Coordinates and colours are rounded half to even, and a colour that does not round to 0
 * paints white. Lines, ellipses and fills go through plot, which drops points off the screen,
 * while filled_box and paint_cell write whole bytes. The shapes demand the graphics mode before
 * they write; plot, pixel, paint_cell and clear do not check it.
 */
#include "base/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/dos/error.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/machine.h"

namespace base {

namespace {

// BIOS video mode 6: 640 by 200 pixels in two colours, one bit each.
constexpr uint8_t kGraphicsMode = 6;
// Radii beyond this cannot be drawn in any useful way and would only cost time.
constexpr int kMaxRadius = 16383;

uint32_t cga_address(uint32_t offset) { return pc::linear(pc::cga::kSegment, uint16_t(offset)); }

// A colour of 0.5 rounds to 0 and is black; 1.5 rounds to 2 and is white.
bool is_white(Number colour) { return round_half_even(colour) != 0; }

// Rounds a / b (b > 0) to the nearest whole number, halves upwards.
int64_t div_round(int64_t a, int64_t b) {
  // This is the floor of a / b + 1/2. Division truncates towards zero, so a negative quotient with
  // a remainder goes one lower: -5 / 3 gives -7 / 6, which is -1 and then -2.
  int64_t num = 2 * a + b, den = 2 * b;
  int64_t q = num / den;
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return q;
}

}  // namespace

bool Graphics::active() const { return machine_.bda().video_mode() == kGraphicsMode; }

void Graphics::require_active() const {
  if (!active()) throw dos::Error(dos::Err::illegal_function_call, "Graphics screen not active");
}

void Graphics::plot(int x, int y, bool white) {
  if (!pc::cga::on_screen(x, y)) return;
  auto& memory = machine_.memory();
  uint32_t address = cga_address(pc::cga::pixel_offset(x, y));
  uint8_t byte = memory.read8(address);
  uint8_t mask = pc::cga::pixel_mask(x);
  memory.write8(address, white ? uint8_t(byte | mask) : uint8_t(byte & ~mask));
}

bool Graphics::pixel(int x, int y) const {
  // Off the screen reads as black, so a caller that must tell the two apart checks on_screen
  // itself, as fill does.
  if (!pc::cga::on_screen(x, y)) return false;
  return machine_.memory().read8(cga_address(pc::cga::pixel_offset(x, y))) & pc::cga::pixel_mask(x);
}

void Graphics::set_pixel(Number x, Number y, Number colour) {
  require_active();
  plot(round_half_even(x), round_half_even(y), is_white(colour));
}

void Graphics::line(Number fx1, Number fy1, Number fx2, Number fy2, Number colour,
                    std::optional<uint16_t> style) {
  require_active();
  int64_t x1 = round_half_even(fx1), y1 = round_half_even(fy1);
  int64_t x2 = round_half_even(fx2), y2 = round_half_even(fy2);
  bool white = is_white(colour);
  // The walk starts at the end with the smaller x; a vertical line at its first end.
  if (x2 < x1) {
    // The swap keeps dx from being negative, and the style pattern then starts at the left end
    // whichever way the line was given.
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t steps = std::max(dx, std::abs(dy));
  auto paint = [&](int64_t k, int64_t x, int64_t y) {
    // Bit 15 belongs to the first pixel: 0xF0F0 paints steps 0 to 3 and leaves 4 to 7 as they
    // were.
    if (style && !((*style >> (15 - k % 16)) & 1)) return;
    plot(int(x), int(y), white);
  };
  // Equal ends would make div_round divide by zero below.
  if (steps == 0) {
    paint(0, x1, y1);
    return;
  }
  // Pixel k lies k steps along the major axis; only the steps that can reach the screen are
  // walked, so far-off ends cost nothing and the style keeps its phase.
  if (dx >= std::abs(dy)) {
    // From x = -10 to 700, k runs from 10 to 649, which is columns 0 to 639. A line wholly beside
    // the screen gets last below first and paints nothing.
    int64_t first = std::max<int64_t>(0, -x1), last = std::min<int64_t>(steps, pc::cga::kWidth - 1 - x1);
    for (int64_t k = first; k <= last; ++k) paint(k, x1 + k, y1 + div_round(k * dy, dx));
  } else {
    int64_t sy = dy > 0 ? 1 : -1;
    int64_t first, last;
    if (sy > 0) {
      first = std::max<int64_t>(0, -y1);
      last = std::min<int64_t>(steps, pc::cga::kHeight - 1 - y1);
    } else {
      // Going up, the row is y1 - k: from y1 = 250 the first visible step is 51, on row 199.
      first = std::max<int64_t>(0, y1 - (pc::cga::kHeight - 1));
      last = std::min<int64_t>(steps, y1);
    }
    for (int64_t k = first; k <= last; ++k) paint(k, x1 + div_round(k * dx, steps), y1 + sy * k);
  }
}

// Corners are painted twice, which is harmless because plot sets a pixel and does not flip it.
void Graphics::box(Number x1, Number y1, Number x2, Number y2, Number colour) {
  line(x1, y1, x2, y1, colour);
  line(x1, y2, x2, y2, colour);
  line(x1, y1, x1, y2, colour);
  line(x2, y1, x2, y2, colour);
}

void Graphics::filled_box(Number fx1, Number fy1, Number fx2, Number fy2, Number colour) {
  require_active();
  int left = round_half_even(fx1), right = round_half_even(fx2);
  int top = round_half_even(fy1), bottom = round_half_even(fy2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, pc::cga::kWidth - 1);
  bottom = std::min(bottom, pc::cga::kHeight - 1);
  bool white = is_white(colour);
  // Clamping crosses the edges of a box that lies wholly outside: columns 700 to 710 become 700 to
  // 639.
  if (left > right || top > bottom) return;
  // A byte at a time: eight pixels of a row share one.
  auto& memory = machine_.memory();
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; x = (x / 8 + 1) * 8) {
      int last = std::min(right, x / 8 * 8 + 7);
      // The leftmost pixel is the top bit. For columns 3 to 12 the first byte gets mask 0x1F and
      // the second 0xF8, so neighbours outside the box survive.
      uint8_t mask = uint8_t((0xFF >> (x % 8)) & (0xFF << (7 - last % 8)));
      uint32_t address = cga_address(pc::cga::pixel_offset(x, y));
      uint8_t byte = memory.read8(address);
      memory.write8(address, white ? uint8_t(byte | mask) : uint8_t(byte & ~mask));
    }
}

void Graphics::ellipse(Number fcx, Number fcy, Number radius, Number colour, Number aspect) {
  require_active();
  if (radius < 0 || aspect < 0) throw dos::Error(dos::Err::illegal_function_call);
  int cx = round_half_even(fcx), cy = round_half_even(fcy);
  int64_t a = round_half_even(radius), b = round_half_even(radius * aspect);
  // The limit also keeps the largest products below, such as 4 * a2 * b2, under 2^58 and so within
  // 64 bits.
  if (a > kMaxRadius || b > kMaxRadius) throw dos::Error(dos::Err::overflow);
  bool white = is_white(colour);
  auto plot4 = [&](int64_t x, int64_t y) {
    plot(int(cx + x), int(cy + y), white);
    plot(int(cx - x), int(cy + y), white);
    plot(int(cx + x), int(cy - y), white);
    plot(int(cx - x), int(cy - y), white);
  };
  // A zero radius leaves a straight stroke through the centre, or one pixel if both are zero; the
  // midpoint steps are not used for it.
  if (a == 0 || b == 0) {
    for (int64_t x = 0; x <= a; ++x) plot4(x, 0);
    for (int64_t y = 0; y <= b; ++y) plot4(0, y);
    return;
  }
  // Midpoint algorithm, decision values scaled by 4 to stay in whole numbers.
  const int64_t a2 = a * a, b2 = b * b;
  int64_t x = 0, y = b;
  // d is 4 * (b2*x*x + a2*y*y - a2*b2) taken at (x + 1, y - 1/2), here for x = 0 and y = b. When
  // it is not negative, that midpoint is on or outside the curve and the row moves inwards.
  int64_t d = 4 * b2 - 4 * a2 * b + a2;
  // The flatter part of the curve, one point for each column.
  while (b2 * x <= a2 * y) {
    plot4(x, y);
    if (d >= 0) {
      --y;
      // The increments of d are worked out for the already moved y and x, so the moves must come
      // first.
      d -= 8 * a2 * y;
    }
    ++x;
    d += 4 * b2 * (2 * x + 1);
  }
  // The steep part goes row by row, so d is computed afresh for the midpoint (x + 1/2, y - 1);
  // here a value of 0 or less means inside or on the curve, and x moves outwards.
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    plot4(x, y);
    if (d <= 0) {
      ++x;
      d += 8 * b2 * x;
    }
    --y;
    d += 4 * a2 * (1 - 2 * y);
  }
}

void Graphics::fill(Number fx, Number fy, Number paint, Number border) {
  require_active();
  int sx = round_half_even(fx), sy = round_half_even(fy);
  if (!pc::cga::on_screen(sx, sy)) return;
  const bool paint_white = is_white(paint), border_white = is_white(border);
  // Painted pixels can still differ from the border, as with black paint inside a white border.
  // Without this record the fill would go back and forth between rows forever.
  std::vector<bool> visited(size_t(pc::cga::kWidth) * pc::cga::kHeight);
  auto fillable = [&](int x, int y) {
    return pc::cga::on_screen(x, y) && !visited[size_t(y) * pc::cga::kWidth + size_t(x)] &&
           pixel(x, y) != border_white;
  };
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    auto [x, y] = seeds.back();
    seeds.pop_back();
    // A seed may have been painted by another run since it was pushed; this also ends a fill that
    // starts on the border colour.
    if (!fillable(x, y)) continue;
    int left = x, right = x;
    while (fillable(left - 1, y)) --left;
    while (fillable(right + 1, y)) ++right;
    for (int i = left; i <= right; ++i) {
      visited[size_t(y) * pc::cga::kWidth + size_t(i)] = true;
      plot(i, y, paint_white);
    }
    // Each unbroken stretch in the rows above and below needs one seed: fillable columns 2 to 5
    // and 8 to 9 push 2 and 8.
    for (int ny : {y - 1, y + 1}) {
      bool in_run = false;
      for (int i = left; i <= right; ++i) {
        bool f = fillable(i, ny);
        if (f && !in_run) seeds.emplace_back(i, ny);
        in_run = f;
      }
    }
  }
}

// Rows and columns count from 1. x is a multiple of 8, so each glyph row is exactly one byte and
// replaces what was there, background included.
void Graphics::paint_cell(int row, int column, std::span<const uint8_t, 8> glyph_rows) {
  int x = 8 * (column - 1), y = 8 * (row - 1);
  // Checking the top left corner is enough, since 200 rows divide evenly into cells of 8: row 25
  // covers pixel rows 192 to 199.
  if (!pc::cga::on_screen(x, y)) return;
  for (int i = 0; i < 8; ++i)
    machine_.memory().write8(cga_address(pc::cga::pixel_offset(x, y + i)), glyph_rows[i]);
}

void Graphics::clear() { machine_.memory().fill(cga_address(0), pc::cga::kMemorySize, 0); }

}  // namespace base
