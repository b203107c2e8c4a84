#include <string_view>

#include "base/name_checks.h"
#include "desktop/desktop.h"
#include "desktop/launch_batch.h"
#include "desktop/star_field.h"
#include "platform/pc/machine.h"

namespace desktop {

namespace {

constexpr std::string_view kBuiltInSaver = "DEFAULT";
constexpr base::Number kSecondsPerDay = 86400;
constexpr int kStarWidth = 638;   // x from 0 to 637
constexpr int kStarHeight = 197;  // y from 0 to 196

}  // namespace

// The idle time is a difference of readings since midnight: across midnight a day is added, so
// the saver starts after its interval whatever the hour.
bool Desktop::saver_due() const {
  base::Number idle = rt_.now() - s_.activity_time;
  if (idle < 0) idle += kSecondsPerDay;
  return idle > s_.config.saver_interval;
}

Step Desktop::start_saver() {
  rt_.screen().clear_screen();
  return screen_saver();
}

// The built-in star field runs until a key or a left press and then the menu is rebuilt; an
// external saver runs from the launch batch file after the desktop has ended.
Step Desktop::screen_saver() {
  const std::string& program = s_.config.saver_program;
  // A saver program holding < > or | would make its batch line a redirection.
  if (program != kBuiltInSaver && !base::holds_redirection(program)) return external_saver();

  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  hide_pointer_if_present();
  rt_.screen().clear_screen();
  base::Graphics& graphics = rt_.graphics();
  StarPace pace;
  for (;;) {
    for (int i = 1; i <= State::kStars; ++i) {
      if (saver_ended(pace)) return Step::restart_desktop;
      int x = star_random_.next_below(kStarWidth);
      int y = star_random_.next_below(kStarHeight);
      s_.star_x[i] = x;
      s_.star_y[i] = y;
      draw_cross(graphics, x, y, 1);
    }
    for (int i = 1; i <= State::kStars; ++i) {
      if (saver_ended(pace)) return Step::restart_desktop;
      draw_cross(graphics, s_.star_x[i], s_.star_y[i], 0);
    }
  }
}

// Waits for the cross's turn, then checks for a key or a left press; either ends the saver and
// has no other effect.
bool Desktop::saver_ended(StarPace& pace) {
  pc::Machine& machine = rt_.machine();
  if (int64_t wait = pace.wait_before_next(machine.clock().now_us())) machine.sleep_us(wait);
  bool key = !rt_.keyboard().poll_key().empty();
  if (s_.mouse_present && mouse_presses() != 0) key = true;
  if (!key) return false;
  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  return true;
}

Step Desktop::external_saver() {
  write_launch_batch(external_saver_batch(s_.config.saver_program, s_.config.desktop_drive));
  rt_.screen().set_text_mode();
  hide_pointer_if_present();
  return Step::end;
}

}  // namespace desktop
