// Shows a screenshot of the machine as the window does: the picture (640x200, 720x348, ...)
// spread over a 4:3 face by the window's own scaler, sharp bilinear, for the README's pictures.
//
//   tolva_pictureview SHOT.png OUT.png [WIDTH]     (default 960; the height is 3/4 of it)
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/sdl/scaler.h"

namespace {

// Pixels are stored row by row with no padding, so pixel (x, y) is at y * width + x. The reader,
// the scaler call and the writer all count on pixels holding exactly width * height entries.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
};

Image read_png(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  Image image;
  std::vector<uint8_t> rgb;
  // With no error callbacks given, libpng reports a failure by jumping back to this setjmp, which
  // then returns nonzero. One branch therefore serves both failed set-up and a bad file. The null
  // tests come first because png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    throw std::runtime_error("cannot decode " + path);
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Whatever the screenshot's form, read it as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Brings info up to date with the conversions requested above, so it must follow them and
  // precede png_read_image. The buffer below relies on the result being three bytes a pixel.
  png_read_update_info(png, info);
  image.width = int(png_get_image_width(png, info));
  image.height = int(png_get_image_height(png, info));
  rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  // png_read_image wants one pointer per row; these all point into the single rgb block, which
  // must not be resized afterwards.
  std::vector<png_bytep> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y) rows[size_t(y)] = &rgb[size_t(y) * size_t(image.width) * 3];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  image.pixels.resize(size_t(image.width) * size_t(image.height));
  // Packs three bytes into one value: 0x12, 0x34, 0x56 become 0x123456.
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
  return image;
}

void write_png(const std::string& path, const Image& image) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(size_t(image.width) * 3);
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("cannot encode " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      // The casts keep the low eight bits, so 0x123456 gives 0x12, 0x34, 0x56 and anything above
      // bit 23 is dropped.
      row[size_t(x) * 3] = uint8_t(p >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered output, so a write error such as a full disk may show up only here.
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: tolva_pictureview SHOT.png OUT.png [WIDTH]\n";
    return 2;
  }
  try {
    int width = argc == 4 ? std::stoi(argv[3]) : 960;
    // A multiple of 4 makes the 4:3 height exact: 960 / 4 * 3 = 720.
    if (width < 64 || width > 4096 || width % 4 != 0)
      throw std::runtime_error("WIDTH must be a multiple of 4 up to 4096");
    Image shot = read_png(argv[1]);
    Image view;
    view.width = width;
    view.height = width / 4 * 3;
    view.pixels.resize(size_t(view.width) * size_t(view.height));
    sdl::Scaler scaler;
    // The screenshot's size is passed only here, so this must come before draw, which receives
    // bare pixel pointers.
    scaler.lay_out(sdl::Filter::sharp_bilinear, shot.width, shot.height, view.width, view.height);
    scaler.draw(shot.pixels.data(), sdl::Rect{0, 0, view.width, view.height}, view.pixels.data(),
                size_t(view.width));
    write_png(argv[2], view);
  } catch (const std::exception& e) {
    std::cerr << "tolva_pictureview: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
