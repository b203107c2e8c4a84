/*
 * Draws small two-tone icons into a base::IconBits grid: line art chosen by the kind of drawing,
 * plus a short label from the glyph ROM. drawn_icon centres the label and hands the work to box,
 * arrow and label_at. These helpers switch pixels on and never off, so shapes and text merge where
 * they overlap.
 */
#include "import/drawn_icons.h"

#include "platform/pc/glyph_rom.h"

namespace import {

namespace {

void box(base::IconBits& icon, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x) {
    icon.set(x, y0, true);
    icon.set(x, y1, true);
  }
  for (int y = y0; y <= y1; ++y) {
    icon.set(x0, y, true);
    icon.set(x1, y, true);
  }
}

// Bit 7 of a glyph row is its leftmost pixel. Clear bits leave the picture as it was, and pixels
// outside the grid are dropped.
void label_at(base::IconBits& icon, std::string_view text, int x0, int y0) {
  static const pc::GlyphRom glyphs;
  for (size_t k = 0; k < text.size(); ++k) {
    const pc::GlyphRom::CgaGlyph& g = glyphs.cga(uint8_t(text[k]));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        int x = x0 + int(k) * 8 + c, y = y0 + r;
        if ((g[size_t(r)] >> (7 - c)) & 1 && x >= 0 && x < base::IconBits::kColumns &&
            y < base::IconBits::kRows)
          icon.set(x, y, true);
      }
  }
}

// An arrow along row `y` from `from` to `to`, its head at `to`.
void arrow(base::IconBits& icon, int from, int to, int y) {
  int step = to > from ? 1 : -1;
  for (int x = from; x != to; x += step) icon.set(x, y, true);
  // The head opens back along the shaft: with `to` 5 and `y` 4, k = 3 sets (8, 1) and (8, 7), so
  // it needs three rows on either side.
  for (int k = 0; k <= 3; ++k) {
    icon.set(to - step * k, y - k, true);
    icon.set(to - step * k, y + k, true);
  }
}

}  // namespace

base::IconBits drawn_icon(Drawing drawing, std::string_view label) {
  base::IconBits icon;
  label = label.substr(0, 6);
  // Five characters take 40 of the 48 columns and start at column 4; six start at 0.
  int label_x = (base::IconBits::kColumns - int(label.size()) * 8) / 2;
  switch (drawing) {
    case Drawing::folder:
      box(icon, 4, 1, 16, 3);
      box(icon, 2, 3, 47, 19);
      label_at(icon, label, label_x, 8);
      break;
    case Drawing::window:
      box(icon, 2, 0, 47, 19);
      for (int x = 2; x <= 47; ++x)
        for (int y = 1; y <= 3; ++y) icon.set(x, y, true);
      label_at(icon, label, label_x, 8);
      break;
    case Drawing::back:
      arrow(icon, 44, 5, 4);
      label_at(icon, label, label_x, 10);
      break;
    case Drawing::more:
      arrow(icon, 5, 44, 4);
      label_at(icon, label, label_x, 10);
      break;
  }
  return icon;
}

}  // namespace import
