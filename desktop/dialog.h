#pragma once
#include <string_view>

#include "base/plf.h"
#include "base/runtime.h"
#include "desktop/pointer.h"

namespace desktop {

// The buttons of the confirmation dialog.
enum DialogChoice { kOk = 0, kCancel = 1, kNoPick = 2 };

// The confirmation dialog, Ok and Cancel in a panel over the screen, and the two boxes made of
// it: the disk request and the About box.
class Dialog {
 public:
  static constexpr std::string_view kReleaseLine = "    Released in December 2026";

  Dialog(base::Runtime& rt, Pointer& pointer) : rt_(rt), pointer_(pointer) {}

  void frame();
  // The button confirmed, kOk or kCancel.
  int confirm();
  int disk_request(const base::PlfRecord& record);
  void about_box();

 private:
  void draw_choice();
  void mouse_pick();

  // The button the user is on (and the result), the one highlighted on the screen, and the
  // button under the last left press (kOk, kCancel or kNoPick).
  struct Buttons {
    int choice = kOk;
    int shown_choice = kOk;
    int mouse_pick = kNoPick;
  };

  base::Runtime& rt_;
  Pointer& pointer_;
  Buttons buttons_;
};

}  // namespace desktop
