#include "desktop/clock.h"

#include <optional>
#include <string>

#include "desktop/clock_text.h"
#include "desktop/panel.h"
#include "platform/dos/error.h"

namespace desktop {

namespace {

constexpr int kClockRow = 20;
constexpr int kClockColumn = 6;
constexpr std::string_view kClockOn = "Timer on";

}  // namespace

bool Clock::on() const { return config_.clock_mode == kClockOn; }

// A white frame, two pixels wide at the sides, round a black field.
void Clock::draw() {
  pointer_.hide_if_present();
  rt_.graphics().filled_box(40, 150, 120, 161, 0);
  rt_.graphics().box(39, 150, 120, 161, 1);
  rt_.graphics().box(38, 150, 121, 161, 1);
  face_.mark_shown();
  rt_.screen().print_at(kClockRow, kClockColumn, face_.text(), base::Eol::yes);
  pointer_.show_if_present();
}

// Called on every pass of the loops that wait on the graphics screen: one time read, one text
// built and one comparison unless the minute has changed.
void Clock::update() {
  if (!on()) return;
  if (face_.read(rt_.dos())) draw();
}

// Sets the machine's time of day from a typed 24-hour time. A refused entry is the one failure
// the desktop comes back from: the message, a short wait, and the dialog ends as after a time
// that was set.
void Clock::time_dialog() {
  pointer_.hide_if_present();
  draw_panel(rt_.graphics(), 120, 520, 148, 258);
  rt_.screen().print_at(10, 18, "Reset time....      Use 24 Hour Format - hh:mm", base::Eol::yes);
  rt_.screen().print_at(12, 18, "Enter new time:", base::Eol::yes);
  rt_.screen().locate(12, 34);
  std::string entry = rt_.keyboard().item_input(kTimeEntryLength);
  if (entry.empty()) return;

  try {
    std::optional<dos::TimeOfDay> time = parse_time_entry(entry);
    if (!time) throw dos::Error(dos::Err::illegal_function_call, "Unacceptable time");
    rt_.dos().set_time_of_day(*time);
  } catch (const dos::Error&) {
    rt_.screen().print_at(12, 18, "Unacceptable time entry.......", base::Eol::yes);
    rt_.keyboard().short_wait();
  }
  pointer_.show_if_present();
}

}  // namespace desktop
