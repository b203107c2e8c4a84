#pragma once
#include <cstdint>
#include <string_view>

#include "platform/bgi/cga_canvas.h"
#include "platform/bgi/result.h"

namespace dos {
class Kernel;
}
namespace pc {
class Machine;
}

namespace bgi {

enum LineStyle : int { solid_line = 0, user_bit_line = 4 };
constexpr int kNormalWidth = 1;
constexpr int kDefaultFont = 0;  // the 8x8 bitmap font
constexpr int kHorizontalDirection = 0;
constexpr int kMaxCharSize = 10;

constexpr int kBlack = 0;
constexpr int kWhite = 1;

// The small graphics kernel: loads its driver file, puts the display into the driver's mode
// and draws lines, rectangles and 8x8 text into CGA screen memory. Coordinates are the 16-bit
// values a PC program passes; anything off the screen is left out, never wrapped.
class Graphics {
 public:
  Graphics(dos::Kernel& dos, pc::Machine& machine);

  // Reads the driver file from `driver_directory` ("" is the current directory), switches the
  // display to the mode and clears the screen. Returns the driver number on success, else a
  // negative Result; the display is not touched when the driver file is missing or damaged.
  int initialise(int driver, int mode, std::string_view driver_directory);
  bool initialised() const { return initialised_; }

  // The result of the last operation that failed since the last call (then `ok` again).
  int graph_result();

  void set_line_style(int style, uint16_t pattern, int thickness);
  void set_colour(int colour);
  int colour() const { return colour_; }
  void set_text_style(int font, int direction, int char_size);

  void line(int x1, int y1, int x2, int y2);
  void rectangle(int left, int top, int right, int bottom);
  void out_text_xy(int x, int y, std::string_view text);
  void put_pixel(int x, int y, int colour);

 private:
  bool drawing_allowed();
  void fail(Result result) { result_ = result; }

  dos::Kernel& dos_;
  pc::Machine& machine_;
  CgaCanvas canvas_;
  bool initialised_ = false;
  int result_ = ok;
  int colour_ = kWhite;
  int max_colour_ = kWhite;
  uint16_t pattern_ = 0xFFFF;
  int char_size_ = 1;
};

}  // namespace bgi
