#include "frontends/common/frame_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "frontends/common/picture_files.h"
#include "frontends/common/pointer.h"
#include "frontends/web/ink_picture.h"
#include "platform/pc/cga.h"
#include "platform/pc/mouse.h"
#include "tests/pc/video_machine.h"

namespace {

using pc::testing::Lcg;
using pc::testing::VideoMachine;

std::array<uint32_t, 256> test_palette() {
  std::array<uint32_t, 256> p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = pc::palette_rgb(uint8_t(i));
  return p;
}

void mouse_call(pc::Machine& machine, uint16_t function) {
  pc::Regs r;
  r.ax = function;
  machine.int86(0x33, r);
}

// The frame as a frontend that drew everything afresh would show it.
std::vector<uint32_t> whole_frame(pc::Machine& machine, bool blink_on,
                                  const std::array<uint32_t, 256>& palette) {
  pc::Picture picture;
  machine.active_adapter().render(picture, blink_on);
  std::vector<uint32_t> frame(picture.pixels.size());
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = palette[picture.pixels[i]];
  const pc::MouseDriver& mouse = machine.mouse();
  if (mouse.pointer_shown())
    frontends::draw_pointer(frame, picture.width, picture.height, mouse.x(), mouse.y(),
                            machine.active_adapter().text_mode(), palette[15]);
  return frame;
}

// Random writes, cursor moves, blinks, mode changes and the pointer shown, hidden and moved: at
// every frame the frame equals the one drawn whole, and every row that differs from the frame
// before lies among the rows sent (a frontend sends no other row).
TEST(FrameRows, EqualsTheWholeFrameAndSendsEveryChangedRow) {
  const auto palette = test_palette();
  for (const uint8_t mode : {uint8_t(3), uint8_t(6), uint8_t(4)}) {
    SCOPED_TRACE(int(mode));
    VideoMachine v;
    v.set_mode(mode);
    mouse_call(v.machine, 0);
    frontends::FrameRows rows;
    Lcg next{777u + mode};
    bool blink = true;
    std::vector<uint32_t> before;
    for (int step = 0; step < 400; ++step) {
      const uint32_t what = next() % 100;
      if (what < 50) {
        const uint32_t at = next() % pc::Cga::kMemorySize, count = 1 + next() % 80;
        for (uint32_t i = 0; i < count; ++i) v.set_cga_byte((at + i) % pc::Cga::kMemorySize, uint8_t(next()));
      } else if (what < 65) {
        v.machine.mouse().host_move(int(next() % 640), int(next() % 200));
      } else if (what < 72) {
        mouse_call(v.machine, 1);  // show
      } else if (what < 77) {
        mouse_call(v.machine, 2);  // hide
      } else if (what < 85) {
        v.set_cursor(uint8_t(next() % 25), uint8_t(next() % 80));
      } else if (what < 92) {
        blink = !blink;
      } else if (what < 94) {
        v.set_mode(next() % 2 ? mode : uint8_t(mode == 3 ? 6 : 3));
      }
      // else: nothing changed
      rows.render(v.machine.active_adapter(), v.machine.mouse(), blink, step == 0);
      const frontends::FrameRows::Rows sent = rows.colour(palette);
      const std::vector<uint32_t> want = whole_frame(v.machine, blink, palette);
      ASSERT_EQ(rows.frame().size(), want.size()) << "step " << step;
      const size_t width = size_t(rows.width());
      for (int y = 0; y < rows.height(); ++y) {
        const auto row = [&](const std::vector<uint32_t>& f) {
          return f.begin() + ptrdiff_t(size_t(y) * width);
        };
        ASSERT_TRUE(std::equal(row(want), row(want) + ptrdiff_t(width), row(rows.frame())))
            << "step " << step << ": row " << y << " differs from the whole frame";
        const bool changed =
            before.size() != want.size() || !std::equal(row(want), row(want) + ptrdiff_t(width), row(before));
        if (changed) {
          ASSERT_TRUE(y >= sent.first && y < sent.end && rows.changed_rows()[size_t(y)])
              << "step " << step << ": row " << y << " changed but is not sent";
        }
      }
      before = want;
    }
  }
}

TEST(FrameRows, NothingChangedSendsNothingAndAPointerMoveItsRows) {
  const auto palette = test_palette();
  VideoMachine v;
  v.set_mode(6);
  mouse_call(v.machine, 0);
  mouse_call(v.machine, 1);
  frontends::FrameRows rows;
  rows.render(v.machine.active_adapter(), v.machine.mouse(), true, true);
  EXPECT_EQ(rows.colour(palette).end, 200);
  rows.render(v.machine.active_adapter(), v.machine.mouse(), true, false);
  EXPECT_TRUE(rows.colour(palette).empty());
  // From (320, 100) to (320, 150): the arrow's sixteen rows where it was and where it is now.
  v.machine.mouse().host_move(320, 150);
  rows.render(v.machine.active_adapter(), v.machine.mouse(), true, false);
  const frontends::FrameRows::Rows sent = rows.colour(palette);
  EXPECT_EQ(sent.first, 100);
  EXPECT_EQ(sent.end, 166);
  EXPECT_EQ(std::count(rows.changed_rows().begin(), rows.changed_rows().end(), 1), 32);
  // A whole frame asked for (the window exposed) sends every row, though none changed.
  rows.render(v.machine.active_adapter(), v.machine.mouse(), true, true);
  const frontends::FrameRows::Rows whole = rows.colour(palette);
  EXPECT_EQ(whole.first, 0);
  EXPECT_EQ(whole.end, 200);
}

// A text cell under the pointer is reversed once however often the rows round it change.
TEST(FrameRows, TheTextPointerStaysReversedWhileOtherRowsChange) {
  const auto palette = test_palette();
  VideoMachine v;
  v.set_mode(3);
  mouse_call(v.machine, 0);
  mouse_call(v.machine, 1);
  v.machine.mouse().host_move(80, 80);  // cell (10, 10)
  frontends::FrameRows rows;
  for (int frame = 0; frame < 4; ++frame) {
    v.set_cga_byte(uint32_t(2 * (80 * (frame % 2 ? 9 : 11) + frame)), 'A');  // a row above or below
    if (frame == 2) v.set_cga_byte(uint32_t(2 * (80 * 10 + 40)), 'a');       // now and then its own
    rows.render(v.machine.active_adapter(), v.machine.mouse(), true, false);
    rows.colour(palette);
    ASSERT_EQ(rows.frame(), whole_frame(v.machine, true, palette)) << "frame " << frame;
  }
}

// The page's answer to its picture question, kept up to date between questions, is the whole
// picture's in two colours.
TEST(InkPicture, EqualsTheWholePictureInTwoColoursAfterWrites) {
  VideoMachine v;
  v.set_mode(6);
  web::InkPicture ink;
  Lcg next{99u};
  for (int step = 0; step < 60; ++step) {
    if (step == 30) v.set_mode(3);
    const uint32_t at = next() % pc::Cga::kMemorySize, count = 1 + next() % 100;
    for (uint32_t i = 0; i < count; ++i) v.set_cga_byte((at + i) % pc::Cga::kMemorySize, uint8_t(next()));
    pc::Picture picture;
    v.machine.active_adapter().render(picture, true);
    const frontends::Bitmap bitmap = frontends::to_bitmap(picture);
    std::string want = std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + " ";
    for (const uint8_t lit : bitmap.ink) want += lit ? '1' : '0';
    ASSERT_EQ(ink.update(v.machine.active_adapter()), want) << "step " << step;
  }
}

}  // namespace
