#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "frontends/sdl/descriptor_waker.h"
#include "frontends/sdl/tone_player.h"
#include "platform/pc/host.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"

namespace sdl {

// The machine's host in a window (SDL's video subsystem must be up). At every idle point it
// takes the host's events, feeds keys and the mouse in, presents a frame when something on it
// changed, and then waits for an event for at most a few milliseconds, never past the
// machine's wake time. Closing the window powers the machine off.
class WindowHost : public pc::Host {
 public:
  WindowHost(pc::Machine& machine, std::ostream* trace);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override;
  void tone(int frequency_hz, int64_t duration_us) override { speaker_.play(frequency_hz, duration_us); }
  void tone_on(int frequency_hz) override { speaker_.play(frequency_hz, -1); }
  void tone_off() override { speaker_.play(0, 0); }
  void trace(std::string_view event) override;

  uint64_t frames_presented() const { return frames_presented_; }
  // After the machine has halted: shows its last picture until the window is closed.
  void keep_until_closed();

 private:
  void handle(const SDL_Event& event);
  void update_shift_flags(Uint16 modifiers);
  void move_pointer(int logical_x, int logical_y);
  void feed_keys();
  void present(bool force);
  void wait_for_events(int wait_ms, int fd);

  pc::Machine& machine_;
  std::ostream* trace_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  TonePlayer speaker_;
  DescriptorWaker waker_;
  pc::Picture picture_;
  std::vector<uint32_t> frame_;
  std::deque<pc::KeyStroke> keys_;
  bool quit_ = false;
  bool native_wait_ = false;
  bool insert_ = false;
  bool force_present_ = false;
  uint64_t last_stamp_ = ~uint64_t(0);
  bool last_shown_ = false, last_blink_ = false;
  int last_x_ = -1, last_y_ = -1;
  uint64_t frames_presented_ = 0;
};

}  // namespace sdl
