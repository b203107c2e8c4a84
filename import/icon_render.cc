#include "import/icon_render.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>

namespace import {

namespace {

constexpr int kWidth = 48;   // a square picture's width in screen pixels
constexpr int kHeight = 20;  // and its height: 48 * 5 / 12
// Pictures are drawn at this size before they are scaled down, so a scalable one shows its
// detail and a small bitmap is averaged, not sampled.
constexpr int kDrawSize = 192;

// How icons are drawn; a new way of drawing them draws every icon again.
constexpr std::string_view kDrawing = "atkinson1";

struct Unref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;

// Fits the picture into the drawing size as it is being read, keeping its proportions.
void fit_draw_size(GdkPixbufLoader* loader, int width, int height, gpointer) {
  if (width <= 0 || height <= 0) return;
  double scale = std::min(double(kDrawSize) / width, double(kDrawSize) / height);
  gdk_pixbuf_loader_set_size(loader, std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

// The loader by the file's extension where it names one, so the picture is read whether or not
// the host's MIME database is among the data folders; by its contents otherwise.
Pixbuf load(const std::filesystem::path& file, std::string* error) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  const char* type = ext == ".png"                     ? "png"
                     : ext == ".svg" || ext == ".svgz" ? "svg"
                     : ext == ".xpm"                   ? "xpm"
                     : ext == ".ico"                   ? "ico"
                                                       : nullptr;
  GError* e = nullptr;
  auto failed = [&](const char* why) -> Pixbuf {
    if (error) *error = e ? e->message : why;
    if (e) g_error_free(e);
    return nullptr;
  };
  if (!type) {
    Pixbuf p(gdk_pixbuf_new_from_file_at_size(file.c_str(), kDrawSize, kDrawSize, &e));
    return p ? std::move(p) : failed("cannot be read");
  }
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(file.c_str(), &bytes, &size, &e)) return failed("cannot be read");
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &e);
  if (!loader) {
    g_free(bytes);
    return failed("no loader");
  }
  g_signal_connect(loader, "size-prepared", G_CALLBACK(fit_draw_size), nullptr);
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes), size, &e);
  g_free(bytes);
  ok = gdk_pixbuf_loader_close(loader, ok ? &e : nullptr) && ok;
  GdkPixbuf* p = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (p) g_object_ref(p);
  g_object_unref(loader);
  return p ? Pixbuf(p) : failed("cannot be read");
}

// The picture over black at the icon's size.
Pixbuf scaled_over_black(const std::filesystem::path& file, std::string* error) {
  Pixbuf source = load(file, error);
  if (!source) return nullptr;
  const int w = gdk_pixbuf_get_width(source.get()), h = gdk_pixbuf_get_height(source.get());
  Pixbuf black(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h));
  if (!black) return nullptr;
  gdk_pixbuf_fill(black.get(), 0x000000ff);
  gdk_pixbuf_composite(source.get(), black.get(), 0, 0, w, h, 0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
  // Screen pixels are 12/5 as high as wide: the width fits 48, the height 48 * 5 / 12.
  double scale = std::min(double(kWidth) / w, double(kWidth) / h);
  int tw = std::max(1, int(std::lround(w * scale))),
      th = std::max(1, int(std::lround(h * scale * kHeight / kWidth)));
  return Pixbuf(
      gdk_pixbuf_scale_simple(black.get(), std::min(tw, kWidth), std::min(th, kHeight), GDK_INTERP_HYPER));
}

}  // namespace

std::optional<GreyImage> icon_picture(const std::filesystem::path& file, std::string* error) {
  Pixbuf p = scaled_over_black(file, error);
  if (!p) return std::nullopt;
  GreyImage g;
  g.width = gdk_pixbuf_get_width(p.get());
  g.height = gdk_pixbuf_get_height(p.get());
  const int stride = gdk_pixbuf_get_rowstride(p.get()), channels = gdk_pixbuf_get_n_channels(p.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(p.get());
  g.level.resize(size_t(g.width) * size_t(g.height));
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const guchar* px = pixels + y * stride + x * channels;
      g.level[size_t(y * g.width + x)] = (0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2]) / 255.0f;
    }
  return g;
}

std::optional<ColourImage> icon_colour_picture(const std::filesystem::path& file) {
  Pixbuf p = scaled_over_black(file, nullptr);
  if (!p) return std::nullopt;
  ColourImage c;
  c.width = gdk_pixbuf_get_width(p.get());
  c.height = gdk_pixbuf_get_height(p.get());
  const int stride = gdk_pixbuf_get_rowstride(p.get()), channels = gdk_pixbuf_get_n_channels(p.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(p.get());
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      for (int k = 0; k < 3; ++k) c.rgb.push_back(pixels[y * stride + x * channels + k]);
  return c;
}

std::optional<base::IconBits> render_icon(const std::filesystem::path& file, std::string* error) {
  std::optional<GreyImage> g = icon_picture(file, error);
  if (!g) return std::nullopt;
  return dither_icon(*g);
}

std::string icon_source_of(const std::filesystem::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return "";
  return std::string(kDrawing) + " " + file.string() + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace import
