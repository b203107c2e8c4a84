#include "frontends/sdl/window_host.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "frontends/common/frame_rows.h"
#include "frontends/sdl/keymap.h"
#include "platform/os/termination.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"

#ifdef TOLVA_HAVE_X11
#include <SDL_syswm.h>
#endif

namespace sdl {

namespace {

// The monitor's 4:3 face; every picture is spread over it.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;
constexpr int kMouseHeight = 200;
// Longest sleep at one idle point; the machine's own limit, its next timer tick, comes first.
constexpr int64_t kMaxWait_ms = 100;
// How long input and the frame may wait while a program passes idle points without sleeping.
constexpr Uint64 kEventCheckInterval_ms = 1;
// While a host program runs, its terminal and the keys wake the window, so it may sleep until
// the cursor's next blink.
constexpr int64_t kHostProgramMaxWait_ms = 100;
// The CGA cursor blinks every 16 frames of 60 Hz.
constexpr Uint64 kBlinkHalfPeriod_ms = 267;
constexpr size_t kMaxQueuedKeys = 64;
constexpr std::string_view kCloseQuestion = "A program is still running. Close the desktop anyway? (Y/N)";
constexpr int kQuestionRow = 12;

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

// The largest 640k x 480k window that fits the screen's usable area.
int default_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kLogicalWidth, usable.h / kLogicalHeight));
}

}  // namespace

WindowHost::WindowHost(pc::Machine& machine, os::Output* trace, const WindowOptions& options)
    : machine_(machine), trace_(trace), options_(options), palette_(monitor_palette(options.monitor)) {
  const bool gpu = host_has_gpu();
  if (!gpu) {
    // Also keep the window's own framebuffer off OpenGL, which would otherwise run in a
    // software rasteriser at many times the cost.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL would grab the pointer at every press and let it go at the release, a handful of round
  // trips to the X server before a click is answered; X already sends the release to the
  // window that had the press.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  const int scale = options_.scale > 0 ? options_.scale : default_scale();
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Tolva Desktop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kLogicalWidth * scale, kLogicalHeight * scale, flags);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  if (!gpu && SDL_GetWindowSurface(window_)) {
    // Without a GPU the renderer would scale and send the whole window for every frame.
    surface_frame_.emplace();
    surface_frame_->set_filter(options_.filter);
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      SDL_DestroyWindow(window_);
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
  }
  native_wait_ = driver_waits_natively();
#ifdef TOLVA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    x11_display_ = info.info.x11.display;
    x11_fd_ = XConnectionNumber(info.info.x11.display);
  }
#endif
  present(true);
}

WindowHost::~WindowHost() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void WindowHost::trace(std::string_view event) {
  if (trace_) trace_->line(event);
}

void WindowHost::idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) {
  host_running_ = kind == pc::IdleKind::host_waiting || kind == pc::IdleKind::host_busy;
  // The program ended while the question was up: nothing is lost by closing now.
  if (asking_ && !host_running_) quit_ = true;
  int64_t timeout_us = wake_at_us - machine.clock().now_us();
  if (feed_keys()) {
    // Keys that waited for room in the BIOS buffer went in: the program answers them first.
  } else if (timeout_us > 0) {
    // Whatever the program drew is shown before it sleeps; an event already waiting ends the
    // wait at once.
    present(false);
    if (wait_for_events(timeout_us, machine.wake_descriptor())) {
      take_events();
    } else {
      last_event_check_ms_ = SDL_GetTicks64();                    // the wait saw nothing come
      if (machine_.active_adapter().text_mode()) present(false);  // the cursor's blink
    }
  } else if (SDL_GetTicks64() - last_event_check_ms_ >= kEventCheckInterval_ms) {
    take_events();
  }
  // Otherwise the program is answering input and passes several idle points in a row without
  // sleeping; asking X for events and comparing the picture at every one of them would cost
  // more than all the rest of the pass, and the next sleep, microseconds away, shows the frame.
  if (quit_ || os::termination_requested()) machine.power_off();
}

void WindowHost::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  last_event_check_ms_ = SDL_GetTicks64();
  feed_keys();
  present(false);
}

// Sleeps until an event comes (handling it; true), `fd` (when not -1) is readable (true) or the
// time is up, but no longer than the text cursor's next blink change, which must be drawn on
// time.
bool WindowHost::wait_for_events(int64_t timeout_us, int fd) {
  if (fd >= 0) timeout_us = std::min<int64_t>(timeout_us, kHostProgramMaxWait_ms * 1000);
  if (fd >= 0 || machine_.active_adapter().text_mode()) {
    Uint64 now_ms = SDL_GetTicks64();
    Uint64 next_blink_ms = (now_ms / kBlinkHalfPeriod_ms + 1) * kBlinkHalfPeriod_ms;
    timeout_us = std::min<int64_t>(timeout_us, int64_t(next_blink_ms - now_ms) * 1000);
  }
  int timeout_ms = int(std::clamp<int64_t>((timeout_us + 999) / 1000, 0, kMaxWait_ms));
  if (!native_wait_) {
    // Without a wait of its own, SDL would poll every millisecond; a plain sleep costs less.
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, timeout_ms);
    } else {
      SDL_Delay(Uint32(timeout_ms));
    }
    return true;
  }
#ifdef TOLVA_HAVE_X11
  if (x11_fd_ >= 0) return wait_for_x11(timeout_ms, fd);
#endif
  if (fd >= 0) waker_.arm(fd);
  SDL_Event event;
  bool got = SDL_WaitEventTimeout(&event, timeout_ms);
  if (fd >= 0) waker_.disarm();
  if (!got) return false;
  handle(event);
  return true;
}

void WindowHost::keep_until_closed() {
  present(true);
  SDL_Event event;
  while (!quit_ && !os::termination_requested()) {
    if (SDL_WaitEventTimeout(&event, 250)) handle(event);
    if (force_present_) present(true);
  }
}

#ifdef TOLVA_HAVE_X11
// SDL's own wait on X asks the server for events a score of times each time round; this asks
// the connection once. True when something is to be taken (an event, or a signal that SDL
// turns into one).
bool WindowHost::wait_for_x11(int timeout_ms, int fd) {
  auto* display = static_cast<Display*>(x11_display_);
  SDL_Event event;
  if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  // What the program drew has gone out with the frame (SDL flushes it); events Xlib has already
  // read would not wake the poll.
  if (XQLength(display) > 0) return true;
  // A host program's terminal is waited on beside the X connection, no thread needed.
  pollfd wait[2] = {{x11_fd_, POLLIN, 0}, {fd, POLLIN, 0}};
  return ::poll(wait, fd >= 0 ? 2 : 1, timeout_ms) != 0;
}
#endif

// Closing the window ends what runs on the machine; a host program or DOSBox could lose work,
// so the user is asked first.
void WindowHost::close_asked() {
  if (!host_running_) {
    quit_ = true;
  } else if (!asking_) {
    asking_ = true;
    question_drawn_ = false;
  }
}

// While the question is up, keys answer it and reach no program.
void WindowHost::answer(SDL_Keycode key) {
  if (key == SDLK_y) {
    quit_ = true;
  } else if (key == SDLK_n || key == SDLK_ESCAPE) {
    asking_ = false;
    force_present_ = true;  // the picture without the question
  }
}

void WindowHost::draw_question() {
  const int width = frame_.width(), height = frame_.height();
  const int cell_w = width / 80, cell_h = height / 25;
  if (cell_w <= 0 || cell_h <= 0) return;
  const std::string_view text = kCloseQuestion;
  const int first_column = (80 - int(text.size()) - 2) / 2, columns = int(text.size()) + 2;
  const int top = kQuestionRow * cell_h;
  const uint32_t ink = palette_[0], paper = palette_[15];
  for (int y = top; y < top + cell_h; ++y) {
    const int line = (y - top) * 8 / cell_h;
    uint32_t* row = frame_.frame().data() + size_t(y) * size_t(width);
    for (int x = first_column * cell_w; x < (first_column + columns) * cell_w; ++x) {
      const int column = x / cell_w - first_column - 1;
      uint8_t bits = 0;
      if (column >= 0 && column < int(text.size()))
        bits = machine_.glyphs().cga(uint8_t(text[size_t(column)]))[size_t(line)];
      row[x] = (bits & (0x80 >> ((x % cell_w) * 8 / cell_w))) ? ink : paper;
    }
  }
}

void WindowHost::handle(const SDL_Event& e) {
  if (asking_ && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)) {
    if (e.type == SDL_KEYDOWN) answer(e.key.keysym.sym);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      close_asked();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_asked();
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
    case SDL_KEYUP:
      update_shift_flags(e.key.keysym.mod);
      break;
    case SDL_MOUSEMOTION:
      move_pointer(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
      if (button < 0) break;
      move_pointer(e.button.x, e.button.y);
      machine_.mouse().host_button(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    default:
      break;
  }
}

void WindowHost::update_shift_flags(Uint16 mod) {
  machine_.keyboard().set_shift_flags(pc_shift_flags(mod, insert_));
}

// Mouse events come in the window's points; the driver counts in 640x200.
void WindowHost::move_pointer(int event_x, int event_y) {
  SDL_Point logical{0, 0};
  if (surface_frame_) {
    logical = surface_frame_->to_logical(event_x, event_y, kLogicalWidth, kLogicalHeight);
  } else {
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
    if (window_w > 0 && window_h > 0) {
      event_x = int(int64_t(event_x) * output_w / window_w);
      event_y = int(int64_t(event_y) * output_h / window_h);
    }
    const Point p = screen_point(viewport_, event_x, event_y, kLogicalWidth, kLogicalHeight);
    logical = {p.x, p.y};
  }
  int x = std::clamp(logical.x, 0, kLogicalWidth - 1);
  int y = std::clamp(logical.y * kMouseHeight / kLogicalHeight, 0, kMouseHeight - 1);
  machine_.mouse().host_move(x, y);
}

// The BIOS buffer takes what it can; the rest waits for the program to read.
bool WindowHost::feed_keys() {
  bool fed = false;
  while (!keys_.empty() && machine_.keyboard().push_key(keys_.front())) {
    keys_.pop_front();
    fed = true;
  }
  return fed;
}

void WindowHost::present(bool force) {
  const pc::VideoAdapter& adapter = machine_.active_adapter();
  const bool blink_on = (SDL_GetTicks64() / kBlinkHalfPeriod_ms) % 2 == 0;
  const bool whole = force || force_present_;
  force_present_ = false;
  // Only the rows whose display memory (or the registers they are drawn with) changed are drawn,
  // coloured and sent again.
  frame_.render(adapter, machine_.mouse(), blink_on, whole);
  if (frame_.width() <= 0 || frame_.height() <= 0) return;
  if (asking_) {
    // The question's row is drawn over whatever the picture has there.
    const int cell_h = frame_.height() / 25, top = kQuestionRow * cell_h;
    if (!question_drawn_ || frame_.marked(top, top + cell_h)) frame_.mark(top, top + cell_h);
    question_drawn_ = true;
  }
  const frontends::FrameRows::Rows rows = frame_.colour(palette_);
  if (rows.empty()) return;  // nothing changed: nothing to do
  if (asking_) draw_question();
  if (surface_frame_) {
    if (surface_frame_->show(window_, frame_.frame(), frame_.width(), frame_.height(), whole, rows.first,
                             rows.end))
      ++frames_presented_;
    return;
  }
  draw_with_renderer(rows.first, rows.end);
}

// The picture's texture is brought up to date in the changed rows, then scaled by the filter:
// smoothing from a texture of whole-number pixels, or straight from the picture.
void WindowHost::draw_with_renderer(int first_row, int end_row) {
  const int w = frame_.width(), h = frame_.height();
  if (!texture_ || texture_width_ != w || texture_height_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_width_ = w;
    texture_height_ = h;
    first_row = 0;
    end_row = h;
  }
  const SDL_Rect rows{0, first_row, w, end_row - first_row};
  SDL_UpdateTexture(texture_, &rows, frame_.frame().data() + size_t(first_row) * size_t(w),
                    w * int(sizeof(uint32_t)));

  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  viewport_ = picture_viewport(options_.filter, output_w, output_h, w, h);
  const SDL_Rect target{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
  SDL_Texture* source = texture_;
  if (options_.filter == Filter::sharp_bilinear && SDL_RenderTargetSupported(renderer_)) {
    const int pw = w * prescale_factor(w, viewport_.w), ph = h * prescale_factor(h, viewport_.h);
    if (!prescaled_ || prescaled_width_ != pw || prescaled_height_ != ph) {
      if (prescaled_) SDL_DestroyTexture(prescaled_);
      prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, pw, ph);
      if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
      prescaled_width_ = pw;
      prescaled_height_ = ph;
    }
    if (prescaled_ && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = prescaled_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
  ++frames_presented_;
}

}  // namespace sdl
