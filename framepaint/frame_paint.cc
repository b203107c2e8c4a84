#include "framepaint/frame_paint.h"

#include <string>

#include "platform/dos/kernel.h"

namespace framepaint {

namespace {

constexpr const char* kDriverDirectory = "\\tolvacga";
constexpr uint16_t kDitherPattern = 0xAAAA;
constexpr const char* kTitle = "The Tolva Desktop";
// The capitals are the desktop's menu keys; the gap keeps "Help" at the right end.
const std::string kMenuBar = std::string(" Print  shOw  Setup  shEll") + std::string(48, ' ') + "Help";

}  // namespace

FramePaint::FramePaint(const dos::ProgramStart& start)
    : dos_(start.dos), graphics_(start.dos, start.machine) {}

int FramePaint::run() {
  int result = graphics_.initialise(bgi::kDriverCga, bgi::kModeCgaHigh, kDriverDirectory);
  if (result >= bgi::not_initialised) {
    paint_background();
    paint_border();
    graphics_.set_text_style(bgi::kDefaultFont, bgi::kHorizontalDirection, 1);
    write_with_shadow(240, 4, kTitle);
    graphics_.set_text_style(bgi::kDefaultFont, bgi::kHorizontalDirection, 1);
    write_with_shadow(4, 14, kMenuBar);
  } else {
    report_failure(result);
  }
  return 0;
}

// Every other pixel of every row, the rows shifted by one, makes the 50 % grey the desktop's
// cursor box restores. The odd rows run to x = 640, one past the edge.
void FramePaint::paint_background() {
  graphics_.set_line_style(bgi::user_bit_line, kDitherPattern, bgi::kNormalWidth);
  for (int y = 0; y <= 199; ++y) {
    if (y % 2 == 0)
      graphics_.line(1, y, 639, y);
    else
      graphics_.line(0, y, 640, y);
  }
}

void FramePaint::paint_border() {
  graphics_.set_line_style(bgi::solid_line, 0, bgi::kNormalWidth);
  graphics_.rectangle(0, 0, 639, 199);
  graphics_.rectangle(1, 0, 638, 199);
  graphics_.set_colour(bgi::kBlack);
  graphics_.rectangle(2, 1, 637, 198);
  graphics_.rectangle(3, 1, 636, 198);
}

// The black shadow goes first so the white text, written last, wins where they meet.
void FramePaint::write_with_shadow(int x, int y, std::string_view text) {
  graphics_.set_colour(bgi::kBlack);
  graphics_.out_text_xy(x + 1, y + 1, text);
  graphics_.out_text_xy(x + 2, y + 2, text);
  graphics_.set_colour(bgi::kWhite);
  graphics_.out_text_xy(x, y, text);
}

void FramePaint::report_failure(int result) {
  const char* line = nullptr;
  switch (result) {
    case bgi::no_display:
      line = "Not a CGA compatible";
      break;
    case bgi::driver_not_found:
      line = "Cannot find \\TOLVACGA\\CGA.BGI";
      break;
    case bgi::invalid_driver:
      line = "Hercules users must select CGA Emu first";
      break;
    default:
      return;
  }
  // Nowhere is left to report a console that cannot be written to; the exit code stays 0.
  try {
    dos_.print(line);
    dos_.print("\r\n");
  } catch (const dos::Error&) {
  }
}

void register_program(dos::ProgramTable& programs) {
  programs.add("framepaint",
               [](const dos::ProgramStart& start) { return std::make_unique<FramePaint>(start); });
}

}  // namespace framepaint
