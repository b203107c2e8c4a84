// The on-screen clock, its redraw rule and the time dialog.
#include <optional>
#include <string>
#include <vector>

#include "base/graphics.h"
#include "desktop/clock_text.h"
#include "platform/pc/timer.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

constexpr int kClockX = 80, kClockY = 155;  // inside the clock region

void type(DesktopRig& rig, const std::string& text) {
  for (char c : text) rig.then([&rig, c] { rig.machine_.keyboard().push_key(pc::key_for_char(c)); });
}

TEST(ClockText, TwelveHourFormWithItsBlankAndSuffix) {
  struct Case {
    int hours, minutes;
    const char* text;
  };
  for (Case c : {Case{0, 7, " 12:07 am"},
                 {0, 0, " 12:00 am"},
                 {9, 5, " 9:05 am"},
                 {11, 59, " 11:59 am"},
                 {12, 0, " 12:00 pm"},
                 {13, 45, " 1:45 pm"},
                 {23, 30, " 11:30 pm"}})
    EXPECT_EQ(desktop::clock_text_of(c.hours, c.minutes), c.text) << c.hours << ":" << c.minutes;
}

TEST(TimeEntry, AcceptedFormsAndRefusals) {
  struct Case {
    const char* entry;
    std::optional<dos::TimeOfDay> time;
  };
  const std::vector<Case> cases = {
      {"9:05", dos::TimeOfDay{9, 5, 0, 0}},
      {"9:5", std::nullopt},
      {"12", std::nullopt},
      {"12.30", dos::TimeOfDay{12, 30, 0, 0}},
      {"12:30:5", dos::TimeOfDay{12, 30, 5, 0}},
      {"12:3:45", dos::TimeOfDay{12, 3, 45, 0}},
      {"0.00.59", dos::TimeOfDay{0, 0, 59, 0}},
      {"23:59", dos::TimeOfDay{23, 59, 0, 0}},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:30:60", std::nullopt},
      {"12:30:123", dos::TimeOfDay{12, 30, 12, 0}},
      {"12:30:5x", dos::TimeOfDay{12, 30, 5, 0}},
      {"12:30x", std::nullopt},
      {"12:30:", std::nullopt},
      {"123:30", std::nullopt},
      {"12-30", std::nullopt},
      {":30", std::nullopt},
      {"ab", std::nullopt},
      {"12:305", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::parse_time_entry(c.entry), c.time) << c.entry;
}

// Drawn once a minute, and again after a move: a pixel spoilt inside the clock's field stays
// until then. Passes that find the same text leave the screen alone.
TEST_F(DesktopTest, ClockIsRedrawnOnlyWhenItsTextChangesOrAfterAMove) {
  base::Graphics graphics(machine_);
  pass_title();
  then([] {});  // the first pass draws the clock at its end
  std::vector<int> field;
  std::vector<std::string> texts;
  auto look_then_spoil = [&] {
    field.push_back(pixel(115, 155));
    texts.push_back(text_at(20, 6, 9));
    graphics.set_pixel(115, 155, 1);
  };
  then(look_then_spoil);
  then([&] {
    look_then_spoil();
    advance(60);
  });
  then(look_then_spoil);
  then([&] {
    look_then_spoil();
    machine_.keyboard().push_key(*pc::key_by_name("Right"));
  });
  then([] {});  // the move's pass
  then(look_then_spoil);
  run();
  EXPECT_EQ(field, (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(texts,
            (std::vector<std::string>{" 10:00 am", " 10:00 am", " 10:01 am", " 10:01 am", " 10:01 am"}));
  // The frame: two pixels wide at the sides, one at the top and bottom.
  EXPECT_EQ(pixel(38, 150) + pixel(39, 156) + pixel(121, 161) + pixel(120, 156), 4);
  EXPECT_EQ(pixel(40, 151) + pixel(119, 160), 0);
}

// With the clock off nothing is drawn over the menu picture, and the clock's place still opens
// the time dialog.
TEST_F(DesktopTest, ClockOffDrawsNothingAndItsPlaceStillOpensTheDialog) {
  write("TOLVACGA/TOLVA.CFG", "300,\"Timer off\",\"C:\",\"DEFAULT\"\r\n");
  pass_title();
  then([] {});
  int frame = -1, field = -1;
  std::string heading;
  then([&] {
    frame = pixel(38, 150);
    field = pixel(100, 155);
    press_now(kClockX, kClockY);
  });
  then([&] { heading = text_at(10, 18, 46); });
  run();
  EXPECT_EQ(frame, 0);  // the checkerboard
  EXPECT_EQ(field, 1);
  EXPECT_EQ(heading, "Reset time....      Use 24 Hour Format - hh:mm");
}

struct DialogRun {
  dos::TimeOfDay time;    // the machine's time in the first pass after the dialog
  std::string row12;      // row 12 from column 18 at the first poll after Enter
  double seconds_waited;  // from the first poll after Enter to the first pass after the dialog
  int cursor_x = 0;
  bool desktop_ended = false;
};

// The time dialog with an entry, then `after` at the first poll after Enter, then a pass of the
// rebuilt desktop.
DialogRun time_dialog_run(const std::string& entry, std::function<void(DesktopRig&)> after = nullptr) {
  DesktopRig rig;
  DialogRun out;
  double entered = 0;
  rig.pass_title();
  rig.click(kClockX, kClockY);
  type(rig, entry);
  rig.key("Enter");
  rig.then([&] {
    out.row12 = rig.text_at(12, 18, 30);
    entered = rig.machine_.timer().seconds_since_midnight();
    if (after) after(rig);
  });
  // Enough idle polls for a short wait of 2 s, each one a quarter of a tick.
  for (int i = 0; i < 200; ++i)
    rig.then([&] {
      if (rig.text_at(12, 18, 15) != "Enter new time:" && rig.text_at(12, 18, 12) != "Unacceptable")
        throw StepsDone{};
      rig.advance(0.014);
    });
  RunResult r = rig.run();
  out.desktop_ended = r.ended;
  out.time = rig.dos_.time_of_day();
  out.seconds_waited = rig.machine_.timer().seconds_since_midnight() - entered;
  out.cursor_x = rig.state().grid.cursor_x();
  return out;
}

TEST(TimeDialog, AnAcceptedEntrySetsTheMachinesTime) {
  DialogRun run = time_dialog_run("12:30:5");
  EXPECT_EQ(run.time.hours, 12);
  EXPECT_EQ(run.time.minutes, 30);
  EXPECT_EQ(run.time.seconds, 5);
  EXPECT_EQ(run.time.hundredths, 0);
  EXPECT_EQ(run.seconds_waited, 0);
}

TEST(TimeDialog, AnEmptyEntryClosesWithoutAMessage) {
  DialogRun run = time_dialog_run("   ");
  EXPECT_EQ(run.time, (dos::TimeOfDay{10, 0, 0, 0}));
  EXPECT_EQ(run.row12.find("Unacceptable"), std::string::npos);
  EXPECT_EQ(run.seconds_waited, 0);
}

// The refusal stays for 2 s at most, the time unchanged; a key cuts the wait short and is left
// for the main loop.
TEST(TimeDialog, ARefusedEntryWaitsAtMostTwoSecondsOrUntilAKey) {
  DialogRun refused = time_dialog_run("24:00");
  EXPECT_EQ(refused.row12, "Unacceptable time entry.......");
  EXPECT_NEAR(refused.seconds_waited, 2.0, 0.06);
  EXPECT_EQ(refused.time.hours * 60 + refused.time.minutes, 600);
  EXPECT_EQ(refused.cursor_x, 1);

  DialogRun cut = time_dialog_run(
      "9:5", [](DesktopRig& rig) { rig.machine_.keyboard().push_key(*pc::key_by_name("Right")); });
  EXPECT_LT(cut.seconds_waited, 0.1);
  EXPECT_EQ(cut.cursor_x, 2);
  EXPECT_FALSE(cut.desktop_ended);
}

}  // namespace
}  // namespace desktop_test
