#include "desktop/saver.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/name_checks.h"
#include "desktop/launch_batch.h"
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
bool Saver::due() const {
  base::Number idle = rt_.now() - activity_time_;
  if (idle < 0) idle += kSecondsPerDay;
  return idle > config_.saver_interval;
}

Step Saver::start() {
  rt_.screen().clear_screen();
  return star_field();
}

// The built-in star field runs until a key or a left press and then the menu is rebuilt; an
// external saver runs from the launch batch file after the desktop has ended.
Step Saver::star_field() {
  const std::string& program = config_.saver_program;
  // A saver program holding < > or | would make its batch line a redirection.
  if (program != kBuiltInSaver && !base::holds_redirection(program)) return external_saver();

  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  pointer_.hide_if_present();
  rt_.screen().clear_screen();
  base::Graphics& graphics = rt_.graphics();
  StarPace pace;
  for (;;) {
    for (int i = 1; i <= kStars; ++i) {
      if (ended(pace)) return Step::restart_desktop;
      int x = random_.next_below(kStarWidth);
      int y = random_.next_below(kStarHeight);
      star_x_[i] = x;
      star_y_[i] = y;
      draw_cross(graphics, x, y, 1);
    }
    for (int i = 1; i <= kStars; ++i) {
      if (ended(pace)) return Step::restart_desktop;
      draw_cross(graphics, star_x_[i], star_y_[i], 0);
    }
  }
}

// Waits for the cross's turn, then checks for a key or a left press; either ends the saver and
// has no other effect.
bool Saver::ended(StarPace& pace) {
  pc::Machine& machine = rt_.machine();
  if (int64_t wait = pace.wait_before_next(machine.clock().now_us())) machine.sleep_us(wait);
  bool key = !rt_.keyboard().poll_key().empty();
  if (pointer_.present() && pointer_.presses() != 0) key = true;
  if (!key) return false;
  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  return true;
}

Step Saver::external_saver() {
  write_launch_batch(rt_.dos(), external_saver_batch(config_.saver_program, config_.desktop_drive));
  rt_.screen().set_text_mode();
  pointer_.hide_if_present();
  return Step::end;
}

}  // namespace desktop
