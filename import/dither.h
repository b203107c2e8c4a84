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

// Two colours by error diffusion (Floyd-Steinberg, serpentine) of the grey levels, placed in
// the middle of the icon's 50x20 pixels. Where most of the picture's pixels come out white (a
// mark drawn on a light square), the picture is inverted, so the mark shows.
base::IconBits dither_icon(const GreyImage& picture);

}  // namespace import
