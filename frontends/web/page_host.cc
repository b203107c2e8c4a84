#include "frontends/web/page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "frontends/headless/picture_files.h"
#include "frontends/sdl/pointer.h"
#include "frontends/web/keymap.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"

// The page's side (frontends/web/page/page.js) keeps the input queue, the canvas and the sound.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_ASYNC_JS(void, page_wait, (int timeout_ms), { await Module.tolvaPage.wait(timeout_ms); });
EM_JS(int, page_next_event, (char* buffer, int size), {
  const line = Module.tolvaPage.events.shift();
  if (line === undefined) return 0;
  stringToUTF8(line, buffer, size);
  return 1;
});
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height), {
  Module.tolvaPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, page_picture, (const char* ink), { Module.tolvaPage.pictureReady(UTF8ToString(ink)); });
EM_JS(void, page_tone, (int frequency_hz, double duration_ms), {
  Module.tolvaPage.tone(frequency_hz, duration_ms);
});
// clang-format on

namespace web {

namespace {

// Longest sleep at one idle point, should a wake time lie far ahead.
constexpr int kMaxWait_ms = 100;
// A busy program gives the page its turn at least this often.
constexpr double kBusyYield_ms = 8;
// The CGA cursor blinks every 16 frames of 60 Hz.
constexpr double kBlinkHalfPeriod_ms = 267;
constexpr size_t kMaxQueuedKeys = 64;
constexpr int kEventBytes = 256;

const std::array<uint32_t, 256>& rgb_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = pc::palette_rgb(uint8_t(i));
    return t;
  }();
  return table;
}

// 0xRRGGBB pixels to the canvas's bytes (R, G, B, A).
void to_rgba(const std::vector<uint32_t>& frame, std::vector<uint8_t>& rgba) {
  rgba.resize(frame.size() * 4);
  for (size_t i = 0; i < frame.size(); ++i) {
    rgba[4 * i] = uint8_t(frame[i] >> 16);
    rgba[4 * i + 1] = uint8_t(frame[i] >> 8);
    rgba[4 * i + 2] = uint8_t(frame[i]);
    rgba[4 * i + 3] = 0xFF;
  }
}

void to_frame(const pc::Picture& picture, std::vector<uint32_t>& frame) {
  const auto& rgb = rgb_table();
  frame.resize(picture.pixels.size());
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = rgb[picture.pixels[i]];
}

}  // namespace

PageHost::PageHost(pc::Machine& machine, std::ostream* trace) : machine_(machine), trace_(trace) {
  last_yield_ms_ = emscripten_get_now();
}

void PageHost::trace(std::string_view event) {
  if (trace_) *trace_ << event << std::endl;
}

void PageHost::idle(pc::Machine& machine, pc::IdleKind, int64_t wake_at_us) {
  take_events();
  feed_keys();
  present(false);
  const int64_t wait_us = wake_at_us - machine.clock().now_us();
  const int wait_ms = int(std::clamp<int64_t>((wait_us + 999) / 1000, 0, kMaxWait_ms));
  const double now_ms = emscripten_get_now();
  if (keys_.empty() && wait_ms > 0) {
    page_wait(wait_ms);
  } else if (now_ms - last_yield_ms_ >= kBusyYield_ms) {
    page_wait(0);
  } else {
    return;
  }
  last_yield_ms_ = emscripten_get_now();
  take_events();
  feed_keys();
  present(false);
}

void PageHost::take_events() {
  char line[kEventBytes];
  while (page_next_event(line, sizeof line))
    if (auto event = parse_page_event(line)) handle(*event);
}

void PageHost::handle(const PageEvent& e) {
  switch (e.kind) {
    case PageEvent::Kind::key:
      if (e.code == "Insert") insert_ = !insert_;
      if (auto k = pc_key(e.code, e.modifiers); k && keys_.size() < kMaxQueuedKeys) keys_.push_back(*k);
      machine_.keyboard().set_shift_flags(pc_shift_flags(e.modifiers, insert_));
      break;
    case PageEvent::Kind::modifiers:
      machine_.keyboard().set_shift_flags(pc_shift_flags(e.modifiers, insert_));
      break;
    case PageEvent::Kind::move:
      machine_.mouse().host_move(e.x, e.y);
      break;
    case PageEvent::Kind::button:
      machine_.mouse().host_move(e.x, e.y);
      machine_.mouse().host_button(e.button, e.down);
      break;
    case PageEvent::Kind::picture:
      page_picture(picture_ink(machine_).c_str());
      break;
  }
}

// The BIOS buffer takes what it can; the rest waits for the program to read.
void PageHost::feed_keys() {
  while (!keys_.empty() && machine_.keyboard().push_key(keys_.front())) keys_.pop_front();
}

void PageHost::present(bool force) {
  const pc::VideoAdapter& adapter = machine_.active_adapter();
  const pc::MouseDriver& mouse = machine_.mouse();
  const bool blink_on = int64_t(emscripten_get_now() / kBlinkHalfPeriod_ms) % 2 == 0;
  const bool text = adapter.text_mode();
  const bool shown = mouse.pointer_shown();
  const uint64_t stamp = adapter.change_stamp();
  const bool changed = force || stamp != last_stamp_ || shown != last_shown_ ||
                       (shown && (mouse.x() != last_x_ || mouse.y() != last_y_)) ||
                       (text && blink_on != last_blink_);
  if (!changed) return;
  last_stamp_ = stamp;
  last_shown_ = shown;
  last_x_ = mouse.x();
  last_y_ = mouse.y();
  last_blink_ = blink_on;

  adapter.render(picture_, blink_on);
  if (picture_.width <= 0 || picture_.height <= 0) return;
  to_frame(picture_, frame_);
  if (shown) sdl::draw_pointer(frame_, picture_.width, picture_.height, mouse.x(), mouse.y(), text);
  to_rgba(frame_, rgba_);
  page_show(rgba_.data(), picture_.width, picture_.height);
}

void PageHost::tone(int frequency_hz, int64_t duration_us) {
  page_tone(frequency_hz, double(duration_us) / 1000);
}
void PageHost::tone_on(int frequency_hz) { page_tone(frequency_hz, -1); }
void PageHost::tone_off() { page_tone(0, 0); }

std::string picture_ink(const pc::Machine& machine) {
  pc::Picture picture;
  machine.active_adapter().render(picture, true);
  const headless::Bitmap bitmap = headless::to_bitmap(picture);
  std::string text = std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + " ";
  for (uint8_t ink : bitmap.ink) text += ink ? '1' : '0';
  return text;
}

void show_picture(const pc::Machine& machine) {
  pc::Picture picture;
  machine.active_adapter().render(picture, true);
  if (picture.width <= 0 || picture.height <= 0) return;
  std::vector<uint32_t> frame;
  std::vector<uint8_t> rgba;
  to_frame(picture, frame);
  to_rgba(frame, rgba);
  page_show(rgba.data(), picture.width, picture.height);
}

}  // namespace web
