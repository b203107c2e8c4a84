#include "frontends/headless/script_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "frontends/headless/picture_files.h"
#include "frontends/headless/screen_text.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/timer.h"
#include "platform/pc/video_adapter.h"

namespace headless {

namespace {

// One period of the 18.2 Hz timer tick, rounded down so that no step skips a tick.
constexpr int64_t kTickStep_us = 54925;

pc::Picture current_picture(pc::Machine& machine) {
  pc::Picture picture;
  machine.active_adapter().render(picture, true);
  return picture;
}

const char* op_name(Op op) {
  switch (op) {
    case Op::key: return "key";
    case Op::type: return "type";
    case Op::click: return "click";
    case Op::move: return "move";
    case Op::wait: return "wait";
    case Op::idle: return "idle";
    case Op::time: return "time";
    default: return "command";
  }
}

}  // namespace

ScriptRunner::ScriptRunner(pc::Machine& machine, Script script, RunnerOptions options)
    : machine_(machine), options_(std::move(options)) {
  source_ = [commands = std::move(script.commands), next = size_t(0)]() mutable -> std::optional<Command> {
    if (next == commands.size()) return std::nullopt;
    return std::move(commands[next++]);
  };
}

ScriptRunner::ScriptRunner(pc::Machine& machine, ScriptReader& reader, RunnerOptions options)
    : machine_(machine), source_([&reader] { return reader.next(); }), options_(std::move(options)) {}

ScriptRunner::~ScriptRunner() {
  if (machine_.host() == this) machine_.set_host(nullptr);
}

std::ostream& ScriptRunner::errors() const { return options_.errors ? *options_.errors : std::cerr; }

void ScriptRunner::fail(int line, const std::string& message) {
  errors() << "script:" << line << ": " << message << std::endl;
  ++failures_;
}

// A line that cannot be read ends the script there, as its end would.
std::optional<Command> ScriptRunner::next_command() {
  if (script_done_) return std::nullopt;
  std::optional<Command> c;
  reading_script_ = true;
  try {
    c = source_();
  } catch (const ScriptError& e) {
    errors() << e.what() << std::endl;
    script_unreadable_ = true;
  }
  reading_script_ = false;
  if (!c) script_done_ = true;
  return c;
}

void ScriptRunner::trace(std::string_view event) {
  if (options_.trace) *options_.trace << event << std::endl;
}

std::filesystem::path ScriptRunner::output_path(const std::string& name) const {
  std::filesystem::path p(name);
  return p.is_absolute() ? p : options_.output_dir / p;
}

int ScriptRunner::run(const std::function<void()>& boot) {
  machine_.set_host(this);
  last_clock_us_ = machine_.clock().now_us();

  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  std::thread watchdog([&] {
    uint64_t seen = heartbeat_.load();
    auto since = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex);
    while (!done) {
      cv.wait_for(lock, std::chrono::seconds(1));
      uint64_t beat = heartbeat_.load();
      auto now = std::chrono::steady_clock::now();
      if (beat != seen || !machine_running_ || reading_script_) {
        seen = beat;
        since = now;
      } else if (now - since > std::chrono::seconds(options_.stall_seconds)) {
        errors() << "script:" << watched_line_.load() << ": the machine reached no idle point for "
                 << options_.stall_seconds << " s (a program loops without polling); giving up" << std::endl;
        std::fflush(nullptr);
        std::_Exit(1);
      }
    }
  });

  machine_running_ = true;
  try {
    boot();
  } catch (const pc::PowerOff&) {
  } catch (const pc::MachineHalted& h) {
    fail(current_line_, std::string("the machine stopped: ") + h.why);
  } catch (const std::exception& e) {
    fail(current_line_, std::string("the machine stopped: ") + e.what());
  }
  machine_running_ = false;
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_all();
  watchdog.join();
  machine_.set_host(nullptr);

  // The machine is off: what is left of the script sees its last picture, memory and files.
  while (std::optional<Command> c = next_command()) {
    current_line_ = c->line;
    execute(*c, false);
  }
  if (script_unreadable_) return 2;
  return failures_ ? 1 : 0;
}

void ScriptRunner::check_budget(pc::IdleKind) {
  if (++idle_points_without_progress_ <= options_.idle_budget) return;
  fail(current_line_, "the program made no progress for " + std::to_string(options_.idle_budget) +
                          " idle points (it never asked for a key again); giving up");
  script_done_ = true;
  keys_.clear();
  waiting_ = false;
  stopping_ = true;
  machine_.power_off();
}

void ScriptRunner::idle(pc::Machine& machine, pc::IdleKind kind, int64_t) {
  ++heartbeat_;
  if (stopping_) machine.power_off();
  bool keyboard = kind == pc::IdleKind::keyboard_poll;
  int64_t now = machine.clock().now_us();
  if (waiting_ && now != last_clock_us_) idle_points_without_progress_ = 0;
  last_clock_us_ = now;

  if (release_pending_) {
    // Leave the button down for one pass of the program, so that a reading of the button
    // state sees the press as well as the press counter does.
    if (keyboard || ++mouse_polls_since_press_ >= 2) {
      machine.mouse().host_button(release_button_, false);
      release_pending_ = false;
    }
    if (!keyboard) return check_budget(kind);
  }
  if (waiting_) {
    if (now < wait_until_us_) {
      if (kind == pc::IdleKind::sleep) return check_budget(kind);
      machine.clock().advance_us(std::min(kTickStep_us, wait_until_us_ - now));
      last_clock_us_ = machine.clock().now_us();
      idle_points_without_progress_ = 0;
      return;
    }
    waiting_ = false;
  }
  if (!keyboard) return check_budget(kind);

  idle_points_without_progress_ = 0;
  if (!keys_.empty()) return push_next_key();
  while (std::optional<Command> c = next_command()) {
    current_line_ = c->line;
    watched_line_ = c->line;
    if (execute(*c, true) == Step::yield) return;
  }
  // The script has ended: so does the machine.
  stopping_ = true;
  machine.power_off();
}

void ScriptRunner::queue_keys(const Command& c) {
  auto stroke_of = [](const std::string& name) -> Stroke {
    if (name.size() == 1) {
      pc::KeyStroke k = pc::key_for_char(name[0]);
      return {k.scan, k.ascii};
    }
    if (name == "Space") {
      pc::KeyStroke k = pc::key_for_char(' ');
      return {k.scan, k.ascii};
    }
    auto k = pc::key_by_name(name);
    if (!k) throw std::logic_error("key without a scan code: " + name);
    return {k->scan, k->ascii};
  };
  if (c.op == Op::type) {
    for (char ch : c.text) keys_.push_back(stroke_of(std::string(1, ch)));
  } else {
    Stroke s = stroke_of(c.text);
    for (int i = 0; i < c.count; ++i) keys_.push_back(s);
  }
}

void ScriptRunner::push_next_key() {
  // A full buffer keeps the key for the next poll.
  if (machine_.keyboard().push_key(keys_.front().scan, keys_.front().ascii)) keys_.pop_front();
}

ScriptRunner::Step ScriptRunner::execute(const Command& c, bool machine_on) {
  auto ignored = [&] {
    errors() << "script:" << c.line << ": note: the machine is off; " << op_name(c.op) << " ignored" << std::endl;
    return Step::next_command;
  };
  try {
    switch (c.op) {
      case Op::key:
      case Op::type:
        if (!machine_on) return ignored();
        queue_keys(c);
        push_next_key();
        return Step::yield;
      case Op::click:
        if (!machine_on) return ignored();
        machine_.mouse().host_move(c.x, c.y);
        release_button_ = c.right ? 1 : 0;
        machine_.mouse().host_button(release_button_, true);
        release_pending_ = true;
        mouse_polls_since_press_ = 0;
        return Step::yield;
      case Op::move:
        if (!machine_on) return ignored();
        machine_.mouse().host_move(c.x, c.y);
        return Step::next_command;
      case Op::wait:
        if (!machine_on) return ignored();
        if (c.duration_us == 0) return Step::next_command;
        waiting_ = true;
        wait_until_us_ = machine_.clock().now_us() + c.duration_us;
        return Step::yield;
      case Op::idle:
        return machine_on ? Step::yield : ignored();
      case Op::time:
        if (!machine_on) return ignored();
        machine_.timer().set_time_of_day_us(c.time_of_day_us);
        return Step::next_command;
      case Op::display:
        // Until the next mode set, as F12 in the window.
        if (!machine_.show_adapter(c.text)) fail(c.line, "this machine has no " + c.text + " display");
        return Step::next_command;
      case Op::screenshot: {
        pc::Picture picture = current_picture(machine_);
        bool png = c.text.size() >= 4 && (c.text.substr(c.text.size() - 4) == ".png" ||
                                          c.text.substr(c.text.size() - 4) == ".PNG");
        write_file(output_path(c.text), png ? encode_png(picture) : encode_pbm(to_bitmap(picture)));
        return Step::next_command;
      }
      case Op::dump_video:
        write_file(output_path(c.text), display_memory(machine_));
        return Step::next_command;
      case Op::dump_text: {
        std::string text;
        for (const std::u32string& row : screen_text(machine_)) text += to_utf8(row) + "\n";
        write_file(output_path(c.text), text);
        return Step::next_command;
      }
      case Op::expect_text:
        expect_text(c);
        return Step::next_command;
      case Op::expect_pixel:
        expect_pixel(c);
        return Step::next_command;
      case Op::expect_picture:
        expect_picture(c);
        return Step::next_command;
      case Op::quit:
        if (!machine_on) return Step::next_command;
        stopping_ = true;
        machine_.power_off();
    }
  } catch (const std::exception& e) {
    fail(c.line, e.what());
  }
  return Step::next_command;
}

void ScriptRunner::expect_text(const Command& c) {
  std::vector<std::u32string> rows = screen_text(machine_);
  std::u32string want = from_utf8(c.text);
  const std::u32string& row = rows.at(size_t(c.y - 1));
  size_t col = size_t(c.x - 1);
  std::u32string shown = col < row.size() ? row.substr(col, want.size()) : std::u32string();
  if (shown == want) return;
  fail(c.line, "expected \"" + c.text + "\" at row " + std::to_string(c.y) + " column " + std::to_string(c.x) +
                   ", the screen shows \"" + to_utf8(shown) + "\"");
}

void ScriptRunner::expect_pixel(const Command& c) {
  pc::Picture picture = current_picture(machine_);
  if (c.x >= picture.width || c.y >= picture.height) {
    fail(c.line, "pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") lies outside the " +
                     std::to_string(picture.width) + "x" + std::to_string(picture.height) + " picture");
    return;
  }
  int shown = picture.at(c.x, c.y) != 0 ? 1 : 0;
  if (shown != c.value)
    fail(c.line, "expected pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") to be " +
                     std::to_string(c.value) + ", it is " + std::to_string(shown));
}

void ScriptRunner::expect_picture(const Command& c) {
  Bitmap shown = to_bitmap(current_picture(machine_));
  std::filesystem::path golden_path = std::filesystem::path(c.text).is_absolute()
                                          ? std::filesystem::path(c.text)
                                          : options_.script_dir / c.text;
  // The picture seen is kept beside the outputs, so a failure can be looked at or taken over.
  std::filesystem::path actual = output_path(std::filesystem::path(c.text).stem().string() + ".actual.pbm");
  auto keep_actual = [&] {
    try {
      write_file(actual, encode_pbm(shown));
      return " (the picture shown is in " + actual.string() + ")";
    } catch (const std::exception&) {
      return std::string();
    }
  };
  Bitmap golden;
  try {
    golden = decode_pbm(read_file(golden_path));
  } catch (const std::exception& e) {
    fail(c.line, std::string(e.what()) + keep_actual());
    return;
  }
  if (golden.width != shown.width || golden.height != shown.height) {
    fail(c.line, "picture is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", " +
                     c.text + " is " + std::to_string(golden.width) + "x" + std::to_string(golden.height) +
                     keep_actual());
    return;
  }
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shown.ink.size(); ++i)
    if (shown.ink[i] != golden.ink[i] && differing++ == 0) first = i;
  if (differing == 0) return;
  fail(c.line, "picture differs from " + c.text + " in " + std::to_string(differing) + " pixels, the first at (" +
                   std::to_string(first % size_t(shown.width)) + ", " + std::to_string(first / size_t(shown.width)) +
                   ")" + keep_actual());
}

}  // namespace headless
