// Draws a sheet of icons as the import makes them, beside the same pictures in full colour, to
// look at before choosing how icons are dithered.
//
//   tolva_iconsheet OUT.png [--count N] [--methods] [FILE...]
//
// Without files it takes the icons of this machine's applications (their desktop entries, as
// the import finds them), then further application icons of the hicolor theme and the pixmaps
// folder, up to N (default 40). Each cell shows the picture over black at the screen's size
// and aspect, then the icon of each method, every icon pixel drawn 2 wide and 5 high as the
// screen shows it (5:12). --methods adds, before the import's own, a plain threshold, a 4x4
// ordered pattern, Floyd-Steinberg and Atkinson on the plain luminance (both inverted where
// most come out white).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "import/desktop_entries.h"
#include "import/dither.h"
#include "import/icon_render.h"
#include "import/icon_theme.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPixelW = 2, kPixelH = 5;
constexpr int kIconW = 50 * kPixelW, kIconH = 20 * kPixelH;
constexpr int kGap = 6;

using Method = std::function<base::IconBits(const import::GreyImage&)>;

base::IconBits place(const import::GreyImage& g, const std::function<bool(int, int, float)>& on) {
  base::IconBits icon;
  int left = (50 - g.width) / 2, top = (20 - g.height) / 2;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) icon.set(left + x, top + y, on(x, y, g.at(x, y)));
  return icon;
}

base::IconBits threshold(const import::GreyImage& g) {
  return place(g, [](int, int, float v) { return v >= 0.5f; });
}

base::IconBits ordered(const import::GreyImage& g) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return place(g, [](int x, int y, float v) { return v * 16 > bayer[y % 4][x % 4] + 0.5f; });
}

// Floyd-Steinberg on the luminance, with the inversion where most come out white: where the
// choice started.
base::IconBits floyd_steinberg(const import::GreyImage& g) {
  std::vector<float> v = g.level;
  std::vector<bool> on(v.size());
  auto spread = [&](int x, int y, float e) {
    if (x >= 0 && x < g.width && y < g.height) v[size_t(y * g.width + x)] += e;
  };
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      float old = v[size_t(y * g.width + x)];
      bool lit = old >= 0.5f;
      on[size_t(y * g.width + x)] = lit;
      float e = old - (lit ? 1.f : 0.f);
      spread(x + 1, y, e * 7 / 16);
      spread(x - 1, y + 1, e * 3 / 16);
      spread(x, y + 1, e * 5 / 16);
      spread(x + 1, y + 1, e / 16);
    }
  bool invert = size_t(std::count(on.begin(), on.end(), true)) * 2 > on.size();
  return place(g, [&](int x, int y, float) { return on[size_t(y * g.width + x)] != invert; });
}

base::IconBits atkinson_plain(const import::GreyImage& g) {
  std::vector<bool> on = import::atkinson(g);
  bool invert = size_t(std::count(on.begin(), on.end(), true)) * 2 > on.size();
  return place(g, [&](int x, int y, float) { return on[size_t(y * g.width + x)] != invert; });
}

void fill(GdkPixbuf* p, int x0, int y0, int w, int h, guchar r, guchar gr, guchar b) {
  int stride = gdk_pixbuf_get_rowstride(p), n = gdk_pixbuf_get_n_channels(p);
  guchar* px = gdk_pixbuf_get_pixels(p);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      guchar* q = px + y * stride + x * n;
      q[0] = r, q[1] = gr, q[2] = b;
    }
}

std::vector<fs::path> machine_icons(size_t count) {
  std::vector<fs::path> files;
  std::set<std::string> seen;
  import::IconThemes themes;
  auto add = [&](const fs::path& f) {
    if (files.size() < count && seen.insert(f.stem().string()).second) files.push_back(f);
  };
  for (const import::DesktopEntry& e : import::read_desktop_entries().entries)
    if (std::optional<fs::path> f = themes.find(e.icon)) add(*f);
  std::error_code ec;
  std::vector<fs::path> more;
  for (const fs::path& data : import::xdg_data_folders())
    for (const fs::path& dir :
         {data / "icons/hicolor/48x48/apps", data / "icons/hicolor/scalable/apps", data / "pixmaps"})
      for (const auto& f : fs::directory_iterator(dir, ec)) more.push_back(f.path());
  std::sort(more.begin(), more.end());
  for (const fs::path& f : more) add(f);
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tolva_iconsheet OUT.png [--count N] [--methods] [FILE...]\n";
    return 2;
  }
  std::string out = argv[1];
  size_t count = 40;
  bool methods = false;
  std::vector<fs::path> files;
  for (int k = 2; k < argc; ++k) {
    std::string a = argv[k];
    if (a == "--count" && k + 1 < argc)
      count = size_t(std::stoi(argv[++k]));
    else if (a == "--methods")
      methods = true;
    else
      files.emplace_back(a);
  }
  if (files.empty()) files = machine_icons(count);
  std::vector<std::pair<std::string, Method>> columns;
  if (methods) {
    columns.emplace_back("threshold", threshold);
    columns.emplace_back("ordered", ordered);
    columns.emplace_back("Floyd-Steinberg", floyd_steinberg);
    columns.emplace_back("Atkinson", atkinson_plain);
  }
  columns.emplace_back("import", [](const import::GreyImage& g) { return import::dither_icon(g); });
  const int per_row = methods ? 2 : 4;
  const int cell_w = kIconW * int(1 + columns.size()) + kGap * int(columns.size()) + 3 * kGap;
  const int cell_h = kIconH + 2 * kGap;
  const int rows = int((files.size() + size_t(per_row) - 1) / size_t(per_row));
  GdkPixbuf* sheet = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, cell_w * per_row, cell_h * rows);
  gdk_pixbuf_fill(sheet, 0x404040ff);
  for (size_t i = 0; i < files.size(); ++i) {
    int cx = int(i % size_t(per_row)) * cell_w + kGap, cy = int(i / size_t(per_row)) * cell_h + kGap;
    std::optional<import::ColourImage> colour = import::icon_colour_picture(files[i]);
    std::optional<import::GreyImage> grey = import::icon_picture(files[i]);
    std::cout << files[i].string() << (grey ? "" : " (cannot be read)") << "\n";
    fill(sheet, cx, cy, kIconW, kIconH, 0, 0, 0);
    if (!colour || !grey) continue;
    int left = (50 - colour->width) / 2, top = (20 - colour->height) / 2;
    for (int y = 0; y < colour->height; ++y)
      for (int x = 0; x < colour->width; ++x) {
        const unsigned char* c = &colour->rgb[size_t((y * colour->width + x) * 3)];
        fill(sheet, cx + (left + x) * kPixelW, cy + (top + y) * kPixelH, kPixelW, kPixelH, c[0], c[1], c[2]);
      }
    for (size_t m = 0; m < columns.size(); ++m) {
      int ix = cx + int(m + 1) * (kIconW + kGap);
      base::IconBits icon = columns[m].second(*grey);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
          guchar v = icon.at(x, y) ? 255 : 0;
          fill(sheet, ix + x * kPixelW, cy + y * kPixelH, kPixelW, kPixelH, v, v, v);
        }
    }
  }
  GError* e = nullptr;
  if (!gdk_pixbuf_save(sheet, out.c_str(), "png", &e, nullptr)) {
    std::cerr << "cannot write " << out << ": " << (e ? e->message : "") << "\n";
    return 1;
  }
  g_object_unref(sheet);
  return 0;
}
