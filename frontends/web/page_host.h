#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frontends/common/frame_rows.h"
#include "frontends/web/ink_picture.h"
#include "frontends/web/page_event.h"
#include "platform/os/output.h"
#include "platform/pc/host.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"

namespace pc {
class Machine;
}

namespace web {

// The machine's host in a web page. At every idle point it takes the page's queued input,
// feeds keys to the BIOS buffer and the pointer and buttons to the mouse driver. Where it gives
// the browser its turn, it first puts on the canvas the part of the picture that the picture,
// the pointer or the cursor's blink changed. Then it sleeps until input comes or the time
// idle_wait_ms gives (so an idle page costs next to nothing), and a program that keeps the
// machine busy still lets the page run every few milliseconds.
class PageHost : public pc::Host {
 public:
  PageHost(pc::Machine& machine, os::Output* trace);

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override;
  void tone(int frequency_hz, int64_t duration_us) override;
  void tone_on(int frequency_hz) override;
  void tone_off() override;
  void trace(std::string_view event) override;
  // What changed on the screen to the canvas.
  void present(bool force);
  // When the machine has stopped: its last picture to the canvas, and to a question for it.
  void stop();

 private:
  void take_events();
  void answer_picture();
  void handle(const PageEvent& event);
  void feed_keys();

  pc::Machine& machine_;
  os::Output* trace_;
  std::deque<pc::KeyStroke> keys_;
  bool insert_ = false;
  double last_yield_ms_ = 0;
  uint64_t last_stamp_ = ~uint64_t(0);
  bool last_shown_ = false;
  int last_x_ = -1;
  int last_y_ = -1;
  bool last_blink_ = false;
  double quiet_since_ms_ = 0;  // when input, a tone or a new picture last came
  frontends::FrameRows frame_;
  std::vector<uint32_t> rgba_;  // the canvas's bytes, a word a pixel
  InkPicture ink_;              // what the page's picture questions are answered with
  bool picture_asked_ = false;  // the page asked for the picture since the last answer
};

// Shows the machine's current picture on the page's canvas (without the pointer).
void show_picture(const pc::Machine& machine);

}  // namespace web
