#include "desktop/capitals.h"
#include "desktop/desktop.h"

namespace desktop {

// Asks for the item's disk over the menu, with a warning sign left of the disk lines: Ok goes
// on with the launch, Cancel rebuilds the menu.
int Desktop::disk_request(const base::PlfRecord& record) {
  s_->pointer.hide_if_present();
  dialog_frame();
  base::Screen& screen = rt_.screen();
  screen.print_at(9, 25, "Please insert disk into drive " + capitals(record.drive), base::Eol::yes);
  screen.print_at(11, 34, "Disk required:", base::Eol::yes);
  screen.print_at(13, 34, capitals(record.disk_to_request), base::Eol::yes);

  // A ring made solid by filling between two ellipses, an exclamation mark inside it.
  base::Graphics& g = rt_.graphics();
  g.ellipse(215, 100, 35, 1);
  g.ellipse(215, 100, 42, 1);
  g.fill(255, 100, 1, 1);
  g.filled_box(210, 89, 220, 104, 1);
  g.filled_box(210, 107, 220, 111, 1);
  return confirm_dialog();
}

}  // namespace desktop
