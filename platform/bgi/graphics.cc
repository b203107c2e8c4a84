/*
 * Draws lines, rectangles and text one pixel at a time through the canvas, which drops points off
 * the screen. initialise must succeed first: it reads and checks the driver file, switches the
 * display, clears the screen and resets colour, line pattern and text size. Until then each
 * drawing or setting call records not_initialised and does nothing. Failures are kept in result_
 * until graph_result reads them, and a later successful drawing call does not clear them.
 */
#include "platform/bgi/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bgi/display_probe.h"
#include "platform/bgi/driver_file.h"
#include "platform/dos/file.h"
#include "platform/dos/kernel.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"

namespace bgi {

namespace {

constexpr uint16_t kSolidPattern = 0xFFFF;
constexpr int kGlyphSize = 8;

// The PC passes coordinates as 16-bit values; holding them there also bounds every line to
// 65536 steps.
int64_t coordinate(int v) { return std::clamp(v, -32768, 32767); }

// An empty directory gives the bare file name. "C:" gets no backslash, so "C:CGA.BGI" still means
// the current directory of that drive, while "C:\\BGI" becomes "C:\\BGI\\CGA.BGI".
std::string driver_file_name(std::string_view directory) {
  std::string name(directory);
  if (!name.empty() && name.back() != '\\' && name.back() != '/' && name.back() != ':') name += '\\';
  name += kCgaDriverFileName;
  return name;
}

enum class Loaded { ok, missing, unreadable };

Loaded read_driver_file(dos::Kernel& dos, const std::string& name, std::vector<uint8_t>& bytes) {
  dos::File file;
  try {
    file = dos::File::open(dos, name, dos::Access::read);
  } catch (const dos::Error&) {
    return Loaded::missing;
  }
  Loaded outcome = Loaded::ok;
  try {
    uint8_t chunk[512];
    // One byte past the limit is enough to know the file is too long to be ours.
    while (bytes.size() <= kMaxDriverFileBytes) {
      // A read may bring up to 512 bytes at once, so `bytes` can end at most 511 past the first
      // size over the limit: 4608 in all.
      size_t got = file.read(chunk);
      if (got == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
  } catch (const dos::Error&) {
    outcome = Loaded::unreadable;
  }
  return outcome;
}

}  // namespace

Graphics::Graphics(dos::Kernel& dos, pc::Machine& machine)
    : dos_(dos), machine_(machine), canvas_(machine.memory()) {}

int Graphics::initialise(int driver, int mode, std::string_view driver_directory) {
  // Cleared before any check, so a failed second call also ends the drawing an earlier success had
  // allowed.
  initialised_ = false;
  auto failed = [this](Result r) {
    fail(r);
    return int(r);
  };
  if (driver != kDriverCga) return failed(invalid_argument);

  std::vector<uint8_t> bytes;
  switch (read_driver_file(dos_, driver_file_name(driver_directory), bytes)) {
    case Loaded::missing:
      return failed(driver_not_found);
    case Loaded::unreadable:
      return failed(invalid_driver);
    case Loaded::ok:
      break;
  }
  std::optional<DriverFile> file = parse_driver_file(bytes);
  if (!file || file->driver != driver || file->display != "CGA") return failed(invalid_driver);
  // Points into `file`, which therefore has to live until the last use of `wanted` below.
  const DriverMode* wanted = file->mode(mode);
  if (!wanted) return failed(invalid_mode);
  // This kernel draws only the two-colour 640x200 layout.
  if (wanted->width != CgaCanvas::kWidth || wanted->height != CgaCanvas::kHeight || wanted->colours != 2)
    return failed(invalid_driver);

  // All checks of the file come before this call, because from here on the display itself may
  // change.
  switch (switch_display(machine_, wanted->bios_mode)) {
    case DisplayKind::cga_compatible:
      break;
    case DisplayKind::monochrome:
      return failed(invalid_driver);
    case DisplayKind::none:
      return failed(no_display);
  }
  canvas_.clear();
  initialised_ = true;
  max_colour_ = wanted->colours - 1;
  colour_ = max_colour_;
  pattern_ = kSolidPattern;
  char_size_ = 1;
  result_ = ok;
  return driver;
}

// Reading the result resets it to ok, so a caller that needs the code twice must keep it.
int Graphics::graph_result() { return std::exchange(result_, int(ok)); }

bool Graphics::drawing_allowed() {
  if (!initialised_) fail(not_initialised);
  return initialised_;
}

void Graphics::set_line_style(int style, uint16_t pattern, int thickness) {
  if (!drawing_allowed()) return;
  if (thickness != kNormalWidth) return fail(invalid_argument);
  switch (style) {
    case solid_line:
      pattern_ = kSolidPattern;
      break;
    case user_bit_line:
      pattern_ = pattern;
      break;
    default:
      fail(invalid_argument);
  }
}

void Graphics::set_colour(int colour) {
  if (!drawing_allowed()) return;
  if (colour < 0 || colour > max_colour_) return fail(invalid_argument);
  colour_ = colour;
}

void Graphics::set_text_style(int font, int direction, int char_size) {
  if (!drawing_allowed()) return;
  if (font != kDefaultFont || direction != kHorizontalDirection || char_size < 1 || char_size > kMaxCharSize)
    return fail(invalid_argument);
  char_size_ = char_size;
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  if (!drawing_allowed()) return;
  int64_t x = coordinate(x1), y = coordinate(y1);
  const int64_t xe = coordinate(x2), ye = coordinate(y2);
  const int64_t dx = std::abs(xe - x), dy = -std::abs(ye - y);
  const int64_t sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  // Bresenham's method with one error term for all directions; dy is kept negative. From (0,0) to
  // (3,1), dx is 3, dy is -1 and err starts at 2, giving (0,0), (1,0), (2,1), (3,1). Both tests
  // below use the same e2, so one step can move in x and y together.
  int64_t err = dx + dy;
  // The pattern runs along the line from its first pixel, whether or not a pixel is on the
  // screen, so a clipped line keeps the phase of the whole one.
  for (unsigned step = 0;; ++step) {
    // The top bit belongs to the first pixel and the pattern repeats after 16 steps. Clear bits
    // leave the pixel as it was: 0xF0F0 draws four and skips four.
    if (pattern_ & (0x8000u >> (step % 16))) canvas_.put_pixel(x, y, colour_);
    if (x == xe && y == ye) break;
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
  if (!drawing_allowed()) return;
  // Each side starts the pattern afresh at its own first corner, so a dashed pattern does not run
  // on around the outline.
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void Graphics::out_text_xy(int x, int y, std::string_view text) {
  if (!drawing_allowed()) return;
  const pc::GlyphRom& glyphs = machine_.glyphs();
  const int64_t cell = int64_t(kGlyphSize) * char_size_;
  int64_t left = coordinate(x);
  const int64_t top = coordinate(y);
  for (char ch : text) {
    const auto rows = glyphs.cga(uint8_t(ch));
    for (int r = 0; r < kGlyphSize; ++r) {
      for (int c = 0; c < kGlyphSize; ++c) {
        // Clear bits are skipped, so the background shows between the strokes. At char_size_ 2,
        // column 3 of row 1 fills x from left + 6 to left + 7 and y from top + 2 to top + 3.
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < char_size_; ++dy)
          for (int dx = 0; dx < char_size_; ++dx)
            canvas_.put_pixel(left + c * char_size_ + dx, top + r * char_size_ + dy, colour_);
      }
    }
    left += cell;
    if (left >= CgaCanvas::kWidth) break;  // the rest of the text lies off the screen
  }
}

void Graphics::put_pixel(int x, int y, int colour) {
  if (!drawing_allowed()) return;
  // Keeps the low bits instead of refusing as set_colour does: with max_colour_ 1, colour 2 draws
  // as 0 and colour 3 as 1.
  canvas_.put_pixel(x, y, colour & max_colour_);
}

}  // namespace bgi
