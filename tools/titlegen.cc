// Draws the desktop's title picture and writes it as a screen image file (TOLVATIT.TLE):
// a 7-byte header, then the 16384 bytes of CGA 640x200 two-colour memory.
//
//   tolva_titlegen FONT.hex OUT.TLE [--pbm PREVIEW.pbm]
//
// FONT.hex is the 8x8 glyph table (one "UNICODE:16 hex digits" line per character code).
// Text row 23 (y 176 to 183) stays black: the desktop prints its notice line and version there.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/cga_layout.h"

namespace {

constexpr int kWidth = pc::cga::kWidth;
constexpr int kHeight = pc::cga::kHeight;
constexpr int kMemorySize = int(pc::cga::kMemorySize);

using Glyph = std::array<uint8_t, 8>;  // rows top to bottom, bit 7 leftmost

std::vector<Glyph> read_font(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto colon = line.find(':');
    if (colon == std::string::npos || line.size() - colon - 1 != 16)
      throw std::runtime_error(path + ": line " + std::to_string(glyphs.size() + 1) +
                               " is not UNICODE:GLYPH");
    Glyph g{};
    for (int r = 0; r < 8; ++r) g[r] = uint8_t(std::stoul(line.substr(colon + 1 + 2 * r, 2), nullptr, 16));
    glyphs.push_back(g);
  }
  if (glyphs.size() != 256) throw std::runtime_error(path + ": expected 256 glyphs");
  return glyphs;
}

// A picture of on/off pixels of any size, used for the screen and for glyphs being scaled.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Bitmap(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x]; }
  void set(int x, int y, bool on = true) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = on;
  }
};

Bitmap glyph_bitmap(const Glyph& g) {
  Bitmap b(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b.set(x, y, g[y] & (0x80 >> x));
  return b;
}

// Triples a bitmap, rounding off the diagonal steps of its strokes, so that large lettering
// made from the 8x8 glyphs looks drawn rather than blown up.
Bitmap smooth_triple(const Bitmap& s) {
  Bitmap d(s.w * 3, s.h * 3);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const bool a = s.at(x - 1, y - 1), b = s.at(x, y - 1), c = s.at(x + 1, y - 1);
      const bool l = s.at(x - 1, y), e = s.at(x, y), r = s.at(x + 1, y);
      const bool g = s.at(x - 1, y + 1), h = s.at(x, y + 1), i = s.at(x + 1, y + 1);
      bool out[9];
      for (bool& o : out) o = e;
      if (b != h && l != r) {
        out[0] = l == b ? l : e;
        out[1] = (l == b && e != c) || (b == r && e != a) ? b : e;
        out[2] = b == r ? r : e;
        out[3] = (l == b && e != g) || (l == h && e != a) ? l : e;
        out[5] = (b == r && e != i) || (h == r && e != c) ? r : e;
        out[6] = l == h ? l : e;
        out[7] = (l == h && e != i) || (h == r && e != g) ? h : e;
        out[8] = h == r ? r : e;
      }
      for (int k = 0; k < 9; ++k) d.set(x * 3 + k % 3, y * 3 + k / 3, out[k]);
    }
  }
  return d;
}

// The screen's pixels are 2.4 times as tall as they are wide; doubling the width keeps
// the smoothed letters in the proportions of ordinary text.
Bitmap double_width(const Bitmap& s) {
  Bitmap d(s.w * 2, s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < d.w; ++x) d.set(x, y, s.at(x / 2, y));
  return d;
}

class Title {
 public:
  explicit Title(std::vector<Glyph> font) : font_(std::move(font)), screen_(kWidth, kHeight) {}

  void draw() {
    frame(0, 0, 639, 173);
    frame(6, 3, 633, 170);

    big_text(26, "The Tolva");
    big_text(62, "Desktop");

    rule(98);
    small_text(106, "Application Management Environment", 2);
    small_text(120, "for the Color Graphics Adapter", 1);

    for (int x = 40; x <= 600; x += 40) diamond(x, 150, 10, 4);
    for (int x = 60; x <= 580; x += 40) diamond(x, 150, 4, 2);

    // Rows 24 and 25: a strip of grey under the notice line.
    frame(0, 186, 639, 199);
    for (int y = 188; y <= 197; ++y)
      for (int x = 4; x <= 635; ++x)
        if ((x + y) % 2) screen_.set(x, y);
  }

  std::vector<uint8_t> memory() const {
    std::vector<uint8_t> mem(kMemorySize, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (screen_.at(x, y)) mem[pc::cga::pixel_offset(x, y)] |= pc::cga::pixel_mask(x);
    return mem;
  }

  const Bitmap& screen() const { return screen_; }

 private:
  // A white outline with sides two pixels wide and top and bottom one pixel high, which
  // looks even on this screen.
  void frame(int x1, int y1, int x2, int y2) {
    for (int x = x1; x <= x2; ++x) screen_.set(x, y1), screen_.set(x, y2);
    for (int y = y1; y <= y2; ++y)
      for (int d = 0; d < 2; ++d) screen_.set(x1 + d, y), screen_.set(x2 - d, y);
  }

  void diamond(int cx, int cy, int half_w, int half_h) {
    for (int y = -half_h; y <= half_h; ++y)
      for (int x = -half_w; x <= half_w; ++x)
        if (std::abs(x) * half_h + std::abs(y) * half_w <= half_w * half_h) screen_.set(cx + x, cy + y);
  }

  // A thin line with a diamond at its middle, under the title.
  void rule(int y) {
    for (int x = 120; x <= 520; ++x) screen_.set(x, y);
    diamond(320, y, 14, 3);
    for (int x = 306; x <= 334; ++x) {
      const int dx = std::abs(x - 320);
      if (dx <= 6) screen_.set(x, y, false);
    }
  }

  // Lettering 48x24 a character, centred, with a dotted shadow below and to the right.
  void big_text(int top, const std::string& text) {
    std::vector<Bitmap> letters;
    for (unsigned char ch : text) letters.push_back(double_width(smooth_triple(glyph_bitmap(font_[ch]))));
    const int width = int(letters.size()) * 48;
    const int left = (kWidth - width) / 2;
    Bitmap ink(kWidth, kHeight);
    for (size_t i = 0; i < letters.size(); ++i)
      for (int y = 0; y < letters[i].h; ++y)
        for (int x = 0; x < letters[i].w; ++x)
          if (letters[i].at(x, y)) ink.set(left + int(i) * 48 + x, top + y);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (ink.at(x, y)) {
          screen_.set(x, y);
        } else if (ink.at(x - 4, y - 2) && (x + y) % 2) {
          screen_.set(x, y);
        }
      }
  }

  // 8x8 glyphs, widened by `stretch`, centred on the screen.
  void small_text(int top, const std::string& text, int stretch) {
    const int left = (kWidth - int(text.size()) * 8 * stretch) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
      const Glyph& g = font_[static_cast<unsigned char>(text[i])];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 * stretch; ++x)
          if (g[y] & (0x80 >> (x / stretch))) screen_.set(left + int(i) * 8 * stretch + x, top + y);
    }
  }

  std::vector<Glyph> font_;
  Bitmap screen_;
};

// Writes beside the target and renames, so a failed run never leaves a half-written file.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  auto tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

std::string screen_image(const std::vector<uint8_t>& mem) {
  std::string file = {char(0xFD), char(0x00), char(0xB8), char(0x00), char(0x00), char(0x00), char(0x40)};
  file.append(mem.begin(), mem.end());
  return file;
}

std::string pbm(const Bitmap& b) {
  std::ostringstream out;
  out << "P4\n" << b.w << ' ' << b.h << '\n';
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; x += 8) {
      uint8_t byte = 0;
      for (int k = 0; k < 8; ++k)
        if (!b.at(x + k, y)) byte |= uint8_t(0x80 >> k);  // PBM: 1 is black
      out.put(char(byte));
    }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--pbm")) {
    std::cerr << "usage: tolva_titlegen FONT.hex OUT.TLE [--pbm PREVIEW.pbm]\n";
    return 2;
  }
  try {
    Title title(read_font(argv[1]));
    title.draw();
    write_file(argv[2], screen_image(title.memory()));
    if (argc == 5) write_file(argv[4], pbm(title.screen()));
  } catch (const std::exception& e) {
    std::cerr << "tolva_titlegen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
