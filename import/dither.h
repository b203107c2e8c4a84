#pragma once
#include <vector>

#include "base/icon_file.h"

namespace import {

// A picture in grey levels from 0 (black) to 1 (white), row by row.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<float> level;
  float at(int x, int y) const { return level[size_t(y * width + x)]; }
};

// The icon's two colours, placed in the middle of its 50x20 pixels. Chosen by looking at a
// sheet of the icons of Debian's own applications (tools/iconsheet.cc): the grey levels are
// first stretched to the full range (a dark mark on black, as Debian's swirl, would vanish
// otherwise) and sharpened a little (the edges are what is left of a shape at 48x20), then
// diffused as Atkinson did for small two-colour icons: three quarters of each pixel's error
// goes to six neighbours, so flat areas stay flat instead of turning into Floyd-Steinberg's
// fine noise. Where most pixels come out white (a mark on a light square), the picture is
// inverted, so the mark shows.
base::IconBits dither_icon(const GreyImage& picture);

// The steps on their own, for the sheet and the tests.
GreyImage stretched(GreyImage picture);
GreyImage sharpened(const GreyImage& picture);
// Two colours by Atkinson's diffusion, row by row; true for white.
std::vector<bool> atkinson(const GreyImage& picture);

}  // namespace import
