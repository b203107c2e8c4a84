/*
 * Works out where the picture sits in the window, which colours the chosen monitor shows, and how
 * picture pixels become viewport pixels. Scaler::lay_out computes one tap per viewport column and
 * row; affected() and draw() read those tables, so it must run first, and again whenever the
 * filter or a size changes. draw() also writes the shared scratch row line_, so one Scaler cannot
 * draw on two threads at once.
 */
#include "frontends/sdl/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/pc/video_adapter.h"

namespace sdl {

namespace {

// The monitor's face is 4:3 whatever the picture's size.
constexpr int kAspectWidth = 4, kAspectHeight = 3;

Rect centred(int window_w, int window_h, int w, int h) {
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

Rect four_by_three(int window_w, int window_h) {
  int w = window_w, h = window_h;
  // Cross-multiplied to compare the shapes without fractions. For 1920x1080, 5760 > 4320, so the
  // height is the limit and the width becomes 1440.
  if (int64_t(w) * kAspectHeight > int64_t(h) * kAspectWidth)
    w = int(int64_t(h) * kAspectWidth / kAspectHeight);
  else
    h = int(int64_t(w) * kAspectHeight / kAspectWidth);
  return centred(window_w, window_h, w, h);
}

// a*(256-w) + b*w over 256, each channel rounded.
uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
  // `w` must be below 256. Red and blue are multiplied together in one word: a channel times 256,
  // plus the rounding half, still fits in the 16 bits each has, so neither spills into the other.
  // Blending 0 and 255 at weight 64 gives 64.
  if (w == 0 || a == b) return a;
  const uint32_t v = 256 - w;
  const uint32_t red_blue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  const uint32_t green = (((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
  return red_blue | green;
}

}  // namespace

Point screen_point(const Rect& viewport, int x, int y, int logical_w, int logical_h) {
  if (viewport.w <= 0 || viewport.h <= 0) return {0, 0};
  // Rounds down on both sides of the origin, so a point just outside the left edge does not land
  // on column 0: one pixel left of a 1440-wide viewport on a 640-wide screen gives -1.
  auto scale = [](int at, int origin, int size, int logical) {
    const int64_t d = int64_t(at - origin) * logical;
    return int(d >= 0 ? d / size : -((-d + size - 1) / size));
  };
  return {scale(x, viewport.x, viewport.w, logical_w), scale(y, viewport.y, viewport.h, logical_h)};
}

int prescale_factor(int picture_size, int viewport_size) {
  if (picture_size <= 0) return 1;
  return std::max(1, (viewport_size + picture_size - 1) / picture_size);
}

Rect picture_viewport(Filter filter, int window_w, int window_h, int picture_w, int picture_h) {
  if (filter != Filter::integer || picture_w <= 0 || picture_h <= 0) return four_by_three(window_w, window_h);
  // Whole numbers across and down: the pair whose shape is nearest 4:3, the larger of two that
  // are as near.
  int best_x = 0, best_y = 0;
  // The distance from 4:3 is the logarithm of the ratio, so twice too wide counts the same as
  // twice too tall. A 320x200 picture in a 1920x1080 window gets 4 across and 5 down, 1280x1000,
  // with a shape of 0.96.
  double best_error = 0;
  for (int kx = 1; kx * picture_w <= window_w; ++kx)
    for (int ky = 1; ky * picture_h <= window_h; ++ky) {
      const double shape = double(kx * picture_w) * kAspectHeight / (double(ky * picture_h) * kAspectWidth);
      const double error = std::fabs(std::log(shape));
      const bool larger = int64_t(kx) * ky > int64_t(best_x) * best_y;
      // best_x == 0 means no pair has been taken yet. The 1e-9 margin treats equal shapes as a tie
      // despite rounding; for a 640x480 picture, 1x1 and 2x2 tie and the larger wins.
      if (best_x == 0 || error < best_error - 1e-9 || (error < best_error + 1e-9 && larger)) {
        best_x = kx;
        best_y = ky;
        best_error = error;
      }
    }
  if (best_x == 0) return four_by_three(window_w, window_h);  // a window smaller than the picture
  return centred(window_w, window_h, best_x * picture_w, best_y * picture_h);
}

std::array<uint32_t, 256> monitor_palette(Monitor monitor) {
  // The phosphors' colours at full brightness.
  uint32_t tube = 0;
  switch (monitor) {
    case Monitor::colour:
      break;
    case Monitor::white:
      tube = 0xFFFFFF;
      break;
    case Monitor::green:
      tube = 0x33FF33;
      break;
    case Monitor::amber:
      tube = 0xFFB000;
      break;
  }
  std::array<uint32_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t rgb = pc::palette_rgb(uint8_t(i));
    if (monitor == Monitor::colour) {
      table[i] = rgb;
      continue;
    }
    // The weights add up to 1000, so white stays 255; the 500 rounds to nearest.
    const uint32_t luma = (299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF) + 500) / 1000;
    uint32_t out = 0;
    // Scales blue, green and red of the tube colour in turn. On amber, luma 128 turns the green
    // part 176 into 88.
    for (int shift = 0; shift <= 16; shift += 8)
      out |= (((tube >> shift) & 0xFF) * luma + 127) / 255 << shift;
    table[i] = out;
  }
  return table;
}

std::vector<Scaler::Tap> Scaler::taps(Filter filter, int n, int m) {
  std::vector<Tap> out(size_t(std::max(m, 0)));
  if (n <= 0) return out;
  if (filter != Filter::sharp_bilinear) {
    // Rounds down to one source pixel with weight 0. When m is a multiple of n, each picture pixel
    // is repeated m / n times.
    for (int i = 0; i < m; ++i) out[size_t(i)].a = out[size_t(i)].b = int(int64_t(i) * n / m);
    return out;
  }
  // The centre of viewport pixel i lies at u = ((2i+1)·N - m) / 2m on the picture repeated k
  // times (N = n·k pixels), counted from the first pixel's centre.
  const int k = prescale_factor(n, m);
  // For n = 2 and m = 3, k is 2 and `big` is 4. Viewport pixel 1 has num = 9, so p0 = 1 and frac =
  // 128: half of picture pixel 0 and half of pixel 1. Its neighbours each fall inside one picture
  // pixel and are not blended.
  const int64_t big = int64_t(n) * k;
  for (int i = 0; i < m; ++i) {
    const int64_t num = (2 * int64_t(i) + 1) * big - m;
    int64_t p0 = 0, frac = 0;
    if (num > 0) {
      p0 = num / (2 * int64_t(m));
      frac = ((num % (2 * int64_t(m))) * 256 + m) / (2 * int64_t(m));
    }
    // Rounding can bring the fraction up to 256; moving on one pixel keeps the weight within what
    // blend() takes.
    if (frac >= 256) ++p0, frac = 0;
    p0 = std::min<int64_t>(p0, big - 1);
    const int64_t p1 = std::min<int64_t>(p0 + 1, big - 1);
    Tap& t = out[size_t(i)];
    t.a = int(p0 / k);
    t.b = int(p1 / k);
    t.weight = t.a == t.b ? 0 : uint32_t(frac);
    // With b equal to a, affected() does not count a picture pixel that draw() would not read.
    if (t.weight == 0) t.b = t.a;
  }
  return out;
}

void Scaler::lay_out(Filter filter, int picture_w, int picture_h, int viewport_w, int viewport_h) {
  picture_w_ = picture_w;
  columns_ = taps(filter, picture_w, viewport_w);
  rows_ = taps(filter, picture_h, viewport_h);
  line_.resize(columns_.size());
}

Rect Scaler::affected(int x0, int y0, int x1, int y1) const {
  // The binary searches rely on `a` and `b` never falling along the table. `first` is the first
  // tap whose b reaches `from`, `end` the first whose a is at or past `to`.
  auto span = [](const std::vector<Tap>& taps, int from, int to, int& first, int& end) {
    first = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.b < from; }) -
                taps.begin());
    end = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.a < to; }) -
              taps.begin());
  };
  int cx0, cx1, cy0, cy1;
  span(columns_, x0, x1, cx0, cx1);
  span(rows_, y0, y1, cy0, cy1);
  // Nearest scaling that shrinks the picture skips some pixels, so a change in one of those
  // touches nothing.
  if (cx0 >= cx1 || cy0 >= cy1) return {};
  return {cx0, cy0, cx1 - cx0, cy1 - cy0};
}

void Scaler::draw(const uint32_t* picture, const Rect& target, uint32_t* out, size_t out_stride) const {
  if (target.w <= 0 || target.h <= 0) return;
  const Tap* columns = columns_.data() + target.x;
  const size_t width = size_t(target.w);
  auto scale_row = [&](int source_y, uint32_t* into) {
    const uint32_t* in = picture + size_t(source_y) * size_t(picture_w_);
    for (size_t x = 0; x < width; ++x) {
      const Tap& c = columns[x];
      into[x] = c.weight ? blend(in[c.a], in[c.b], c.weight) : in[c.a];
    }
  };
  for (int y = 0; y < target.h; ++y) {
    uint32_t* row = out + size_t(y) * out_stride;
    const Tap& r = rows_[size_t(target.y + y)];
    // The first row has no row above it inside the target to copy, so it is always scaled.
    if (y > 0) {
      const Tap& above = rows_[size_t(target.y + y - 1)];
      if (above.a == r.a && above.b == r.b && above.weight == r.weight) {
        std::memcpy(row, row - out_stride, width * sizeof(uint32_t));  // the same picture rows again
        continue;
      }
    }
    scale_row(r.a, row);
    if (r.weight == 0) continue;
    // Both source rows are scaled across first, then blended down; line_ holds the second.
    scale_row(r.b, line_.data());
    for (size_t x = 0; x < width; ++x) row[x] = blend(row[x], line_[x], r.weight);
  }
}

}  // namespace sdl
