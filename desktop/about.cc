#include "desktop/desktop.h"

namespace desktop {

// The desktop's title and version through the confirmation dialog; either button closes it.
void Desktop::about_box() {
  s_->pointer.hide_if_present();
  dialog_frame();
  rt_.screen().print_at(9, 25, "    The Tolva Desktop v2.10", base::Eol::yes);
  rt_.screen().print_at(11, 25, kReleaseLine, base::Eol::yes);
  confirm_dialog();
  s_->pointer.hide_if_present();
}

}  // namespace desktop
