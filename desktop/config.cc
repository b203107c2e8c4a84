#include "base/whole_file.h"
#include "desktop/desktop.h"
#include "desktop/panel.h"

namespace desktop {

// The four settings, taken as read: nothing is checked and nothing has a default, so the
// desktop does not start without the file.
void Desktop::read_config() {
  base::ReadFile file(rt_.dos(), kConfigFile);
  base::FieldReader in = file.fields();
  DesktopConfig config;
  config.saver_interval = in.read_number();
  config.clock_mode = in.read_text();
  config.desktop_drive = in.read_text();
  config.saver_program = in.read_text();
  s_->config = std::move(config);
}

void draw_panel(base::Graphics& graphics, base::Number left, base::Number right, base::Number top,
                base::Number bottom) {
  int t = int(top / 2.4f);
  int b = int(bottom / 2.4f);
  graphics.filled_box(left + 10, t + 10, right + 10, b + 5, 0);
  graphics.filled_box(left, t, right, b, 1);
  graphics.filled_box(left + 10, t + 5, right - 10, b - 5, 0);
}

}  // namespace desktop
