#include "frontends/sdl/window_host.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

#include "frontends/sdl/keymap.h"
#include "frontends/sdl/pointer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"

namespace sdl {

namespace {

// The monitor's 4:3 face; every picture is spread over it.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;
constexpr int kMouseHeight = 200;
// Longest sleep at one idle point: short enough that input and the cursor blink stay lively.
constexpr int kMaxWait_ms = 10;
// The CGA cursor blinks every 16 frames of 60 Hz.
constexpr Uint64 kBlinkHalfPeriod_ms = 267;
constexpr size_t kMaxQueuedKeys = 64;
// While a host program runs, its terminal and the keys wake the window, so it may sleep until
// the cursor's next blink.
constexpr int kHostProgramMaxWait_ms = 100;

// The video drivers whose event queue can block until an event comes (SDL waits natively);
// with any other, SDL_WaitEventTimeout polls in a loop.
bool driver_waits_natively() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string_view d(driver);
  return d == "x11" || d == "wayland" || d == "windows" || d == "cocoa";
}

// Software rendering costs least when there is no GPU to hand the work to.
bool host_has_gpu() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

}  // namespace

WindowHost::WindowHost(pc::Machine& machine, std::ostream* trace) : machine_(machine), trace_(trace) {
  if (!host_has_gpu()) {
    // Also keep the window's own framebuffer off OpenGL, which would otherwise run in a
    // software rasteriser at many times the cost.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = SDL_CreateWindow("Tolva Desktop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
  native_wait_ = driver_waits_natively();
  present(true);
}

WindowHost::~WindowHost() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void WindowHost::trace(std::string_view event) {
  if (trace_) *trace_ << event << std::endl;
}

void WindowHost::idle(pc::Machine& machine, pc::IdleKind, int64_t wake_at_us) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  feed_keys();
  present(false);
  int fd = machine.wake_descriptor();
  int64_t wait_us = wake_at_us - machine.clock().now_us();
  int max_wait_ms = kMaxWait_ms;
  if (fd >= 0) {
    Uint64 to_blink_ms = kBlinkHalfPeriod_ms - SDL_GetTicks64() % kBlinkHalfPeriod_ms;
    max_wait_ms = int(std::min<Uint64>(kHostProgramMaxWait_ms, to_blink_ms));
  }
  int wait_ms = int(std::clamp<int64_t>((wait_us + 999) / 1000, 0, max_wait_ms));
  if (!quit_ && keys_.empty() && wait_ms > 0) {
    wait_for_events(wait_ms, fd);
    feed_keys();
    present(false);
  }
  if (quit_) machine.power_off();
}

void WindowHost::keep_until_closed() {
  present(true);
  SDL_Event event;
  while (!quit_) {
    if (SDL_WaitEventTimeout(&event, 250)) handle(event);
    if (force_present_) present(true);
  }
}

// Sleeps until an event comes, `fd` (when not -1) is readable, or `wait_ms` have passed.
void WindowHost::wait_for_events(int wait_ms, int fd) {
  SDL_Event event;
  if (native_wait_) {
    if (fd >= 0) waker_.arm(fd);
    if (SDL_WaitEventTimeout(&event, wait_ms)) {
      handle(event);
      while (SDL_PollEvent(&event)) handle(event);
    }
    if (fd >= 0) waker_.disarm();
    return;
  }
  // Without a wait of its own, SDL would poll every millisecond; a plain sleep costs less.
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, wait_ms);
  } else {
    SDL_Delay(Uint32(wait_ms));
  }
  while (SDL_PollEvent(&event)) handle(event);
}

void WindowHost::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        force_present_ = true;
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        force_present_ = true;
        break;
      }
      if (e.key.keysym.sym == SDLK_F12) {
        // A machine with two displays: look at the other one until the next mode set.
        machine_.show_next_adapter();
        force_present_ = true;
        break;
      }
      if (e.key.keysym.sym == SDLK_INSERT) insert_ = !insert_;
      if (auto k = pc_key(e.key.keysym.sym, e.key.keysym.mod); k && keys_.size() < kMaxQueuedKeys)
        keys_.push_back(*k);
      update_shift_flags(e.key.keysym.mod);
      break;
    case SDL_KEYUP: update_shift_flags(e.key.keysym.mod); break;
    case SDL_MOUSEMOTION: move_pointer(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
      if (button < 0) break;
      move_pointer(e.button.x, e.button.y);
      machine_.mouse().host_button(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    default: break;
  }
}

void WindowHost::update_shift_flags(Uint16 mod) { machine_.keyboard().set_shift_flags(pc_shift_flags(mod, insert_)); }

// Mouse events come in the renderer's logical 640x480; the driver counts in 640x200.
void WindowHost::move_pointer(int logical_x, int logical_y) {
  int x = std::clamp(logical_x, 0, kLogicalWidth - 1);
  int y = std::clamp(logical_y * kMouseHeight / kLogicalHeight, 0, kMouseHeight - 1);
  machine_.mouse().host_move(x, y);
}

// The BIOS buffer takes what it can; the rest waits for the program to read.
void WindowHost::feed_keys() {
  while (!keys_.empty() && machine_.keyboard().push_key(keys_.front())) keys_.pop_front();
}

void WindowHost::present(bool force) {
  const pc::VideoAdapter& adapter = machine_.active_adapter();
  const pc::MouseDriver& mouse = machine_.mouse();
  bool blink_on = (SDL_GetTicks64() / kBlinkHalfPeriod_ms) % 2 == 0;
  bool text = adapter.text_mode();
  bool shown = mouse.pointer_shown();
  uint64_t stamp = adapter.change_stamp();
  bool changed = force || force_present_ || stamp != last_stamp_ || shown != last_shown_ ||
                 (shown && (mouse.x() != last_x_ || mouse.y() != last_y_)) || (text && blink_on != last_blink_);
  if (!changed) return;
  last_stamp_ = stamp;
  last_shown_ = shown;
  last_x_ = mouse.x();
  last_y_ = mouse.y();
  last_blink_ = blink_on;
  force_present_ = false;

  adapter.render(picture_, blink_on);
  if (picture_.width <= 0 || picture_.height <= 0) return;
  frame_.resize(picture_.pixels.size());
  static const std::array<uint32_t, 256> rgb = [] {
    std::array<uint32_t, 256> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = pc::palette_rgb(uint8_t(i));
    return table;
  }();
  for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = rgb[picture_.pixels[i]];
  if (shown) draw_pointer(frame_, picture_.width, picture_.height, mouse.x(), mouse.y(), text);
  if (!texture_ || texture_width_ != picture_.width || texture_height_ != picture_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_.width,
                                 picture_.height);
    if (!texture_) return;
    texture_width_ = picture_.width;
    texture_height_ = picture_.height;
  }
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), picture_.width * int(sizeof(uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  ++frames_presented_;
}

}  // namespace sdl
