#pragma once
#include <string>

#include "desktop/clock_text.h"
#include "platform/dos/kernel.h"

namespace desktop {

// The clock's part of the desktop: the text of the time now and the text on the screen, so that
// a loop draws the clock again only when the minute has changed.
class ClockFace {
 public:
  // Reads the time of day; whether its text differs from the one shown.
  bool read(const dos::Kernel& dos) {
    const dos::TimeOfDay now = dos.time_of_day();
    text_ = clock_text_of(now.hours, now.minutes);
    return text_ != shown_;
  }
  const std::string& text() const { return text_; }
  const std::string& shown() const { return shown_; }
  void mark_shown() { shown_ = text_; }
  // The screen was drawn afresh: the next read draws the clock whatever it shows.
  void forget_shown() { shown_.clear(); }

 private:
  std::string text_;
  std::string shown_;
};

}  // namespace desktop
