#include "desktop/clock_text.h"
#include "desktop/desktop.h"
#include "desktop/panel.h"
#include "platform/dos/error.h"

namespace desktop {

namespace {

constexpr int kClockRow = 20;
constexpr int kClockColumn = 6;
constexpr std::string_view kClockOn = "Timer on";

}  // namespace

bool Desktop::clock_on() const { return s_.config.clock_mode == kClockOn; }

// A white frame, two pixels wide at the sides, round a black field.
void Desktop::draw_clock() {
  hide_pointer_if_present();
  rt_.graphics().filled_box(40, 150, 120, 161, 0);
  rt_.graphics().box(39, 150, 120, 161, 1);
  rt_.graphics().box(38, 150, 121, 161, 1);
  s_.clock.mark_shown();
  rt_.screen().print_at(kClockRow, kClockColumn, s_.clock.text(), base::Eol::yes);
  show_pointer_if_present();
}

// Called on every pass of the loops that wait on the graphics screen: one time read, one text
// built and one comparison unless the minute has changed.
void Desktop::update_clock() {
  if (!clock_on()) return;
  if (s_.clock.read(rt_.dos())) draw_clock();
}

// Sets the machine's time of day from a typed 24-hour time. A refused entry is the one failure
// the desktop comes back from: the message, a short wait, and the dialog ends as after a time
// that was set.
void Desktop::time_dialog() {
  hide_pointer_if_present();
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
  show_pointer_if_present();
}

}  // namespace desktop
