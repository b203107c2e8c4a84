#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "base/icon_file.h"
#include "import/dither.h"

namespace import {

// The picture of an icon file (PNG, XPM, ICO, SVG, SVGZ: whatever GdkPixbuf's loaders read)
// over black, scaled to fit the icon's 48x20 pixels at the screen's 5:12 pixel aspect (a
// square picture is 48 wide and 20 high) in grey levels; nothing when it cannot be read, and
// `error` says why.
std::optional<GreyImage> icon_picture(const std::filesystem::path& file, std::string* error = nullptr);

// The same scaled picture in its own colours, over black, 8-bit RGB row by row, for a sheet
// to compare the dithered icons with.
struct ColourImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};
std::optional<ColourImage> icon_colour_picture(const std::filesystem::path& file);

std::optional<base::IconBits> render_icon(const std::filesystem::path& file, std::string* error = nullptr);

// Where an icon comes from and how it is drawn (the file, its size and time, the way of
// dithering), so that an unchanged one is not drawn again; empty when the file is not there.
std::string icon_source_of(const std::filesystem::path& file);

}  // namespace import
