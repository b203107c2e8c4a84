#include "frontends/web/page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "frontends/web/idle_wait.h"
#include "frontends/web/keymap.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/timer.h"

// The page's side (frontends/web/page/page.js) keeps the input queue, the canvas and the sound.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_ASYNC_JS(void, page_wait, (int timeout_ms), { await Module.tolvaPage.wait(timeout_ms); });
// Takes the oldest event off the page's queue; 0 means the queue was empty and leaves the buffer
// untouched. stringToUTF8 cuts a long line so that it fits with its final zero, here 255 bytes of
// text.
EM_JS(int, page_next_event, (char* buffer, int size), {
  const line = Module.tolvaPage.events.shift();
  if (line === undefined) return 0;
  stringToUTF8(line, buffer, size);
  return 1;
});
// The page receives a view into the program's memory, not a copy, so the pixels stay valid only
// until the buffer is written again or freed.
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  Module.tolvaPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
});
EM_JS(void, page_picture, (const char* ink), { Module.tolvaPage.pictureReady(UTF8ToString(ink)); });
EM_JS(void, page_tone, (int frequency_hz, double duration_ms), {
  Module.tolvaPage.tone(frequency_hz, duration_ms);
});
// clang-format on

namespace web {

namespace {

// A busy program gives the page its turn at least this often.
constexpr double kBusyYield_ms = 8;
// Further keys are dropped while this many still wait for room in the BIOS buffer.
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

// Rows `first` to before `end` of 0xRRGGBB pixels to the canvas's bytes (R, G, B, A), one
// little-endian word a pixel, where `changed` flags them; `rgba` holds the whole picture.
void to_rgba(const std::vector<uint32_t>& frame, int width, const std::vector<uint8_t>& changed, int first,
             int end, std::vector<uint32_t>& rgba) {
  rgba.resize(frame.size());
  for (int y = first; y < end; ++y) {
    if (!changed[size_t(y)]) continue;
    const size_t row = size_t(y) * size_t(width);
    for (size_t i = row; i < row + size_t(width); ++i) {
      const uint32_t rgb = frame[i];
      rgba[i] = 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
    }
  }
}

const uint8_t* bytes_of(const std::vector<uint32_t>& rgba) {
  return reinterpret_cast<const uint8_t*>(rgba.data());
}

// The text screen asks to press any key on the cursor's row ("Press any key to continue . . .",
// DIR /P and kin); an answered question further up asks nothing.
bool asks_for_any_key(pc::Machine& machine) {
  const pc::VideoAdapter& adapter = machine.active_adapter();
  if (!adapter.text_mode()) return false;
  const pc::TextCells cells = adapter.text_cells();
  const int row = machine.bda().cursor_row(machine.bda().active_page());
  if (cells.columns <= 0 || row < 0 || row >= cells.rows) return false;
  std::string line(size_t(cells.columns), ' ');
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = char(std::tolower(cells.codes[size_t(row) * size_t(cells.columns) + i]));
  return line.find("press any key") != std::string::npos;
}

}  // namespace

PageHost::PageHost(pc::Machine& machine, os::Output* trace) : machine_(machine), trace_(trace) {
  last_yield_ms_ = quiet_since_ms_ = emscripten_get_now();
}

void PageHost::trace(std::string_view event) {
  if (trace_) trace_->line(event);
}

void PageHost::idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) {
  take_events();
  feed_keys();
  // Keys the BIOS buffer could not take yet are for the program to read now.
  const bool may_wait = keys_.empty() && wake_at_us > machine.clock().now_us();
  // The browser paints only while the page has its turn: a picture put on the canvas at an
  // idle point that goes on at once would never be seen, and would cost a whole render.
  if (!may_wait && emscripten_get_now() - last_yield_ms_ < kBusyYield_ms) return;
  present(false);
  const double now_ms = emscripten_get_now();
  int wait_ms = 0;
  if (may_wait) {
    IdleMoment moment;
    moment.kind = kind;
    moment.now_us = machine.clock().now_us();
    moment.wake_at_us = wake_at_us;
    moment.time_of_day_us = machine.timer().time_of_day_us();
    moment.page_now_ms = now_ms;
    moment.quiet_since_ms = quiet_since_ms_;
    moment.text_mode = machine.active_adapter().text_mode();
    wait_ms = idle_wait_ms(moment);
  }
  if (wait_ms <= 0 && now_ms - last_yield_ms_ < kBusyYield_ms) return;
  answer_picture();
  page_wait(wait_ms);
  last_yield_ms_ = emscripten_get_now();
  take_events();
  feed_keys();
}

void PageHost::take_events() {
  char line[kEventBytes];
  while (page_next_event(line, sizeof line))
    if (auto event = parse_page_event(line)) {
      // A request for the picture is no activity of the user, so it does not put off the longer
      // sleeps. A malformed line is dropped and the loop goes on.
      if (event->kind != PageEvent::Kind::picture) quiet_since_ms_ = emscripten_get_now();
      handle(*event);
    }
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
      // On a touch screen there may be no keyboard to answer with: a click on the question is
      // the key it asks for.
      if (e.down && asks_for_any_key(machine_) && keys_.size() < kMaxQueuedKeys)
        keys_.push_back(pc::key_for_char(' '));
      break;
    case PageEvent::Kind::picture:
      picture_asked_ = true;
      break;
  }
}

void PageHost::stop() {
  present(false);
  take_events();
  answer_picture();
}

// Where the page yields, so that the answer goes out at once and tells what the canvas shows
// (an answer made while the machine runs on would wait for the next yield, and be stale).
void PageHost::answer_picture() {
  if (!picture_asked_) return;
  picture_asked_ = false;
  page_picture(ink_.update(machine_.active_adapter()).c_str());
}

// The BIOS buffer takes what it can; the rest waits for the program to read.
void PageHost::feed_keys() {
  while (!keys_.empty() && machine_.keyboard().push_key(keys_.front())) keys_.pop_front();
}

void PageHost::present(bool force) {
  const pc::VideoAdapter& adapter = machine_.active_adapter();
  const pc::MouseDriver& mouse = machine_.mouse();
  const bool blink_on = blink_on_at(emscripten_get_now());
  const bool text = adapter.text_mode();
  const bool shown = mouse.pointer_shown();
  const uint64_t stamp = adapter.change_stamp();
  const bool moved = force || stamp != last_stamp_ || shown != last_shown_ ||
                     (shown && (mouse.x() != last_x_ || mouse.y() != last_y_));
  if (!moved && !(text && blink_on != last_blink_)) return;
  last_stamp_ = stamp;
  last_shown_ = shown;
  last_x_ = mouse.x();
  last_y_ = mouse.y();
  last_blink_ = blink_on;

  // Only the rows the picture, the pointer or the cursor's blink changed are drawn, coloured and
  // sent to the canvas.
  frame_.render(adapter, mouse, blink_on, force);
  const frontends::FrameRows::Rows rows = frame_.colour(rgb_table());
  if (rows.empty()) return;
  // Blinking alone is no sign of life: it must not keep the page from its long sleeps.
  if (moved) quiet_since_ms_ = emscripten_get_now();
  const int width = frame_.width(), height = frame_.height();
  to_rgba(frame_.frame(), width, frame_.changed_rows(), rows.first, rows.end, rgba_);
  page_show(bytes_of(rgba_), width, height, 0, rows.first, width, rows.end - rows.first);
}

void PageHost::tone(int frequency_hz, int64_t duration_us) {
  quiet_since_ms_ = emscripten_get_now();
  // The page counts in milliseconds: 250000 becomes 250.
  page_tone(frequency_hz, double(duration_us) / 1000);
}
void PageHost::tone_on(int frequency_hz) {
  quiet_since_ms_ = emscripten_get_now();
  // A length of -1 marks a tone whose end is not known yet; tone_off later sends 0 for both
  // values.
  page_tone(frequency_hz, -1);
}
// Unlike the start of a tone, its end does not reset the quiet time.
void PageHost::tone_off() { page_tone(0, 0); }

void show_picture(const pc::Machine& machine) {
  pc::Picture picture;
  machine.active_adapter().render(picture, true);
  if (picture.width <= 0 || picture.height <= 0) return;
  const auto& rgb = rgb_table();
  std::vector<uint32_t> frame(picture.pixels.size());
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = rgb[picture.pixels[i]];
  std::vector<uint32_t> rgba;
  to_rgba(frame, picture.width, std::vector<uint8_t>(size_t(picture.height), 1), 0, picture.height, rgba);
  page_show(bytes_of(rgba), picture.width, picture.height, 0, 0, picture.width, picture.height);
}

}  // namespace web
