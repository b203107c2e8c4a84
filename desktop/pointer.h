#pragma once
#include <utility>

#include "base/mouse.h"
#include "base/runtime.h"

namespace desktop {

// The mouse driver's services as the desktop uses them (int 33h through base::Mouse): whether
// a mouse answered the last reset, and the pointer hidden and shown only when there is one.
class Pointer {
 public:
  explicit Pointer(base::Mouse& mouse) : mouse_(mouse) {}

  void reset() { present_ = mouse_.reset(); }
  bool present() const { return present_; }
  // Leaving before any reset of this run: nothing to hide.
  void mark_absent() { present_ = false; }
  void show() { mouse_.show(); }
  void hide() { mouse_.hide(); }
  void hide_if_present() {
    if (present_) hide();
  }
  void show_if_present() {
    if (present_) show();
  }
  std::pair<int, int> position();
  // Left presses since the last call (the right button's start again from 0 too).
  int presses() { return mouse_.left_presses().count; }

 private:
  base::Mouse& mouse_;
  bool present_ = false;
};

// 900 Hz then 1200 Hz, one timer tick each: the answer to a key or press that means nothing.
void beep(base::Runtime& rt);

}  // namespace desktop
