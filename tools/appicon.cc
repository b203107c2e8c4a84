// Draws the application's icon for the host's menus from one of the installation's own icon
// drawings: a scalable SVG and a PNG of SIZE x SIZE pixels.
//
//   tolva_appicon DRAWING.txt OUT.svg OUT.png SIZE
//
// The drawing is 20 lines of 50 characters as for tolva_icongen. Its pixels are shown as the
// screen shows them, 2.4 times as tall as wide, so the 50 x 20 drawing is nearly square. Lit
// pixels are the CGA's light cyan; the unlit ones enclosed by lit ones (a screen, a window)
// are black, and the unlit ones reachable from the edge are transparent.
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 20;
constexpr double kPixelHeight = 2.4;  // a CGA pixel at 640x200 on a 4:3 screen
constexpr int kSamples = 4;           // per side of an output pixel

enum class Cell { outside, unlit, lit };
using Drawing = std::array<std::array<Cell, kColumns>, kRows>;

struct Colour {
  uint8_t r, g, b, a;
};
constexpr Colour kLit{0x55, 0xff, 0xff, 0xff};
constexpr Colour kUnlit{0x00, 0x00, 0x00, 0xff};

Drawing read_drawing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  Drawing d{};
  int row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (row >= kRows || line.size() != kColumns || line.find_first_not_of("#.") != std::string::npos)
      throw std::runtime_error(path + ":" + std::to_string(row + 1) + ": need 20 lines of 50 '#' or '.'");
    for (int c = 0; c < kColumns; ++c) d[row][c] = line[c] == '#' ? Cell::lit : Cell::unlit;
  }
  if (row != kRows) throw std::runtime_error(path + ": need 20 lines");
  // What the edge reaches through unlit pixels is the background.
  std::vector<std::pair<int, int>> todo;
  for (int r = 0; r < kRows; ++r) todo.insert(todo.end(), {{r, 0}, {r, kColumns - 1}});
  for (int c = 0; c < kColumns; ++c) todo.insert(todo.end(), {{0, c}, {kRows - 1, c}});
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns || d[r][c] != Cell::unlit) continue;
    d[r][c] = Cell::outside;
    todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
  }
  return d;
}

std::string hex(Colour c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
  return s;
}

// One rectangle per run of equal cells in a row, on a square canvas of 50 x 50 units.
std::string svg(const Drawing& d) {
  std::ostringstream out;
  double top = (kColumns - kRows * kPixelHeight) / 2;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kColumns << "\" height=\"" << kColumns
      << "\" viewBox=\"0 0 " << kColumns << " " << kColumns << "\" shape-rendering=\"crispEdges\">\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns;) {
      int end = c;
      while (end < kColumns && d[r][end] == d[r][c]) ++end;
      if (d[r][c] != Cell::outside)
        out << "  <rect x=\"" << c << "\" y=\"" << top + r * kPixelHeight << "\" width=\"" << end - c
            << "\" height=\"" << kPixelHeight << "\" fill=\"" << hex(d[r][c] == Cell::lit ? kLit : kUnlit)
            << "\"/>\n";
      c = end;
    }
  }
  out << "</svg>\n";
  return out.str();
}

// The same picture at `size` pixels, each pixel the average of its samples.
std::vector<uint8_t> rgba(const Drawing& d, int size) {
  std::vector<uint8_t> out(size_t(size) * size * 4);
  double unit = double(size) / kColumns;
  double top = (size - kRows * kPixelHeight * unit) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          double u = (x + (sx + 0.5) / kSamples) / unit;
          double v = (y + (sy + 0.5) / kSamples - top) / (unit * kPixelHeight);
          if (u < 0 || v < 0 || u >= kColumns || v >= kRows) continue;
          Cell cell = d[int(v)][int(u)];
          if (cell == Cell::outside) continue;
          Colour c = cell == Cell::lit ? kLit : kUnlit;
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
          sum[3] += 255;
        }
      uint8_t* p = &out[(size_t(y) * size + x) * 4];
      // Colours are averaged over the covered samples only, so edges fade without darkening.
      for (int k = 0; k < 3; ++k) p[k] = sum[3] > 0 ? uint8_t(sum[k] * 255 / sum[3] + 0.5) : 0;
      p[3] = uint8_t(sum[3] / (kSamples * kSamples) + 0.5);
    }
  return out;
}

void write_png(const std::filesystem::path& path, const std::vector<uint8_t>& pixels, int size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("cannot encode " + path.string());
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, &pixels[size_t(y) * size * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: tolva_appicon DRAWING.txt OUT.svg OUT.png SIZE\n";
    return 2;
  }
  try {
    int size = std::stoi(argv[4]);
    if (size < 16 || size > 1024) throw std::runtime_error("SIZE must be from 16 to 1024");
    Drawing d = read_drawing(argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    out << svg(d);
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    write_png(argv[3], rgba(d, size), size);
  } catch (const std::exception& e) {
    std::cerr << "tolva_appicon: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
