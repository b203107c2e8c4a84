#pragma once
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/common/frame_rows.h"
#include "frontends/sdl/descriptor_waker.h"
#include "frontends/sdl/scaler.h"
#include "frontends/sdl/surface_frame.h"
#include "frontends/sdl/tone_player.h"
#include "platform/os/output.h"
#include "platform/pc/host.h"
#include "platform/pc/keymap.h"
#include "platform/pc/video_adapter.h"

namespace sdl {

// The machine's host in a window (SDL's video subsystem must be up). At every idle point it
// takes the host's events, feeds keys and the mouse in and presents a frame when something on
// it changed. When the machine lets it sleep, it waits for an event, never past the machine's
// wake time (nor, in text mode, the cursor's next blink change), waking early when the machine's
// wake descriptor is readable; while the program is answering
// input it does not sleep, and asks for events at most once a millisecond. Closing the window
// powers the machine off.
class WindowHost : public pc::Host {
 public:
  WindowHost(pc::Machine& machine, os::Output* trace, const WindowOptions& options = {});
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override;
  void tone(int frequency_hz, int64_t duration_us) override { speaker_.play(frequency_hz, duration_us); }
  void tone_on(int frequency_hz) override { speaker_.play(frequency_hz, -1); }
  void tone_off() override { speaker_.play(0, 0); }
  void trace(std::string_view event) override;

  uint64_t frames_presented() const { return frames_presented_; }
  // The window rectangle the last frame sent, where frames go to the window's surface.
  std::optional<SDL_Rect> last_update() const {
    if (!surface_frame_) return std::nullopt;
    return surface_frame_->last_update();
  }
  // True while the window asks whether to close with a program running.
  bool asking_to_close() const { return asking_; }
  // After the machine has halted: shows its last picture until the window is closed.
  void keep_until_closed();

 private:
  void take_events();
  bool wait_for_events(int64_t timeout_us, int fd);
  bool wait_for_x11(int timeout_ms, int fd);
  void handle(const SDL_Event& event);
  void update_shift_flags(Uint16 modifiers);
  void close_asked();
  void answer(SDL_Keycode key);
  void draw_question();
  void move_pointer(int event_x, int event_y);
  bool feed_keys();  // true when a key went in
  void present(bool force);
  void draw_with_renderer(int first_row, int end_row);

  pc::Machine& machine_;
  os::Output* trace_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // the picture in whole-number pixels, for the smoothing step
  int prescaled_width_ = 0, prescaled_height_ = 0;
  Rect viewport_;  // where the renderer last put the picture, in the window's pixels
  WindowOptions options_;
  std::array<uint32_t, 256> palette_{};
  std::optional<SurfaceFrame> surface_frame_;  // in place of the renderer where there is no GPU
  int texture_width_ = 0, texture_height_ = 0;
  TonePlayer speaker_;
  DescriptorWaker waker_;
  frontends::FrameRows frame_;
  std::deque<pc::KeyStroke> keys_;
  bool quit_ = false;
  bool host_running_ = false;        // the last idle point was a host program's (or DOSBox's)
  std::atomic<bool> asking_{false};  // the close question is up (read by tests from another thread)
  bool question_drawn_ = false;
  Uint64 last_event_check_ms_ = 0;
  bool native_wait_ = false;
  void* x11_display_ = nullptr;  // the X connection, when the window is on X
  int x11_fd_ = -1;
  bool insert_ = false;
  bool force_present_ = false;
  uint64_t frames_presented_ = 0;
};

}  // namespace sdl
