/*
 * Drives the mouse driver from both of its sides: the host moves the pointer and presses buttons,
 * and a program asks about them through int 33h. Most tests begin with function 0, the reset, so
 * that they start from a hidden pointer, empty counters and full ranges. Press and release
 * counters add up between reads, and a read clears them. Polls that find nothing new go through
 * the host's idle point first, so input made there is part of the same answer.
 */
#include <gtest/gtest.h>

#include "platform/pc/mouse.h"
#include "platform/pc/regs.h"
#include "tests/pc/devices_host.h"

namespace pc {
namespace {

using testing::TestHost;
using testing::virtual_machine;

// The function number fills the whole of AX here, unlike the BIOS calls that take it in AH.
Regs int33(Machine& m, uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.int86(0x33, r);
  return r;
}

struct Mouse : ::testing::Test {
  TestHost host;
  Machine machine{virtual_machine()};
  MouseDriver& mouse = machine.mouse();
  Mouse() { machine.set_host(&host); }
  // Adds one press and one release, both recorded at the given position.
  void click(int button, int x, int y) {
    mouse.host_move(x, y);
    mouse.host_button(button, true);
    mouse.host_button(button, false);
  }
};

TEST_F(Mouse, ResetAnswersTwoButtonsAndStartsHiddenInTheCentre) {
  mouse.host_move(10, 10);
  click(0, 5, 5);
  // Shows the pointer first, so that the reset has something to hide.
  int33(machine, 1);
  Regs r = int33(machine, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_TRUE(mouse.installed());
  EXPECT_FALSE(mouse.pointer_shown());
  // At -1 a single show is enough to make the pointer visible.
  EXPECT_EQ(mouse.hide_counter(), -1);
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.y(), 100);
  EXPECT_EQ(int33(machine, 5, 0).bx, 0) << "reset forgets presses";
}

TEST(MouseAbsent, ResetAnswersZeroAndNothingElseChanges) {
  MachineConfig c = virtual_machine();
  c.mouse = false;
  Machine machine(c);
  // BX goes in as 0x1234, so a 0 coming back was written by the reset and not merely left there.
  Regs r = int33(machine, 0, 0x1234);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_FALSE(machine.mouse().installed());
  int33(machine, 1);
  EXPECT_FALSE(machine.mouse().pointer_shown());
  // Without a mouse the position call leaves the registers as the caller set them.
  Regs pos = int33(machine, 3, 0xAAAA, 0xBBBB, 0xCCCC);
  EXPECT_EQ(pos.bx, 0xAAAA);
  EXPECT_EQ(pos.cx, 0xBBBB);
}

TEST_F(Mouse, HideAndShowNestLikeTheDriver) {
  int33(machine, 0);
  // Each step: function, then whether the pointer shows afterwards.
  const std::pair<uint16_t, bool> steps[] = {
      {1, true},  {2, false}, {2, false},
      {1, false}, {1, true},  {1, true},  // a show while shown does not bank a show for later
      {2, false}, {1, true},
  };
  // The hide counter starts at -1 and runs 0, -1, -2, -1, 0, 0, -1, 0 through the steps; the
  // pointer shows at 0. The sixth step stops at 0, so the next hide takes effect at once.
  for (size_t i = 0; i < std::size(steps); ++i) {
    int33(machine, steps[i].first);
    EXPECT_EQ(mouse.pointer_shown(), steps[i].second) << "step " << i;
  }
  uint64_t stamp = mouse.change_stamp();
  int33(machine, 2);
  EXPECT_NE(mouse.change_stamp(), stamp) << "the frontend must redraw when the pointer hides";
}

TEST_F(Mouse, PressCountersCountSinceTheLastReadPerButton) {
  int33(machine, 0);
  click(0, 100, 50);
  click(0, 200, 60);
  click(0, 300, 70);
  click(1, 400, 80);
  Regs left = int33(machine, 5, 0);
  EXPECT_EQ(left.bx, 3);
  EXPECT_EQ(left.cx, 300) << "position of the last press";
  EXPECT_EQ(left.dx, 70);
  EXPECT_EQ(int33(machine, 5, 0).bx, 0);
  Regs right = int33(machine, 5, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.cx, 400);
  // Releases have counters of their own: reading the presses has not cleared these three.
  Regs released = int33(machine, 6, 0);
  EXPECT_EQ(released.bx, 3);
  EXPECT_EQ(released.cx, 300);
  EXPECT_EQ(int33(machine, 6, 1).bx, 1);
}

TEST_F(Mouse, HeldButtonShowsInTheStateAndCountsOnce) {
  int33(machine, 0);
  mouse.host_button(0, true);
  // A second press without a release between them is no new press.
  mouse.host_button(0, true);
  EXPECT_EQ(int33(machine, 3).bx, 1);
  Regs r = int33(machine, 5, 0);
  EXPECT_EQ(r.ax, 1);
  EXPECT_EQ(r.bx, 1);
  mouse.host_button(1, true);
  EXPECT_EQ(int33(machine, 3).bx, 3);
}

TEST_F(Mouse, PollsWithNothingNewAreIdlePoints) {
  int33(machine, 0);
  host.on_idle = [](Machine& m, IdleKind, int) {
    m.mouse().host_move(33, 44);
    m.mouse().host_button(0, true);
  };
  Regs pos = int33(machine, 3);
  ASSERT_EQ(host.idles, std::vector<IdleKind>{IdleKind::mouse_poll});
  EXPECT_EQ(pos.cx, 33) << "the position is read after the idle point";
  EXPECT_EQ(pos.dx, 44);
  host.on_idle = [](Machine& m, IdleKind, int) { m.mouse().host_button(0, false); };
  int33(machine, 3);
  EXPECT_EQ(host.idles.size(), 2u) << "the position poll idles every time";

  EXPECT_EQ(int33(machine, 5, 0).bx, 1) << "the press made during the first poll";
  EXPECT_EQ(host.idles.size(), 2u) << "a counter holding presses is read at once";
  host.on_idle = [](Machine& m, IdleKind, int) {
    m.mouse().host_button(0, true);
    m.mouse().host_button(0, false);
  };
  // The read above emptied the counter, so this one idles first and then counts the press made
  // there.
  EXPECT_EQ(int33(machine, 5, 0).bx, 1) << "a press made during the idle point counts";
  EXPECT_EQ(host.idles.size(), 3u);
}

TEST_F(Mouse, PositionStaysInsideTheRanges) {
  int33(machine, 0);
  mouse.host_move(900, -5);
  EXPECT_EQ(mouse.x(), 639);
  EXPECT_EQ(mouse.y(), 0);
  int33(machine, 4, 0, 12, 199);
  EXPECT_EQ(mouse.x(), 12);
  EXPECT_EQ(mouse.y(), 199);
  // The bounds are put in order to give 100 to 500, and the pointer at 12 is pulled in to 100 at
  // once.
  int33(machine, 7, 0, 500, 100);  // min and max given the wrong way round
  EXPECT_EQ(mouse.x(), 100);
  int33(machine, 8, 0, 20, 30);
  EXPECT_EQ(mouse.y(), 30);
  mouse.host_move(0, 0);
  Regs r = int33(machine, 3);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 20);
  // The argument is signed: -1 is held at the lower bound of 100, where 65535 would have ended at
  // 500.
  int33(machine, 4, 0, 0xFFFF, 0);  // -1
  EXPECT_EQ(mouse.x(), 100);
  int33(machine, 0);
  mouse.host_move(639, 199);
  EXPECT_EQ(mouse.x(), 639) << "reset restores the full ranges";
}

}  // namespace
}  // namespace pc
