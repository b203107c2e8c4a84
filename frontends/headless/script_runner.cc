/*
 * Runs a script against an emulated machine by acting as the machine's host. run() boots the
 * machine on the calling thread, and the machine calls back into idle() whenever it has nothing to
 * do; there the runner ends waits, moves the clock and, through act(), takes commands until one
 * yields to the program. Host programs take a second path, host_idle(), which follows real time
 * instead of the machine's clock. A watchdog thread, sharing only the watched state and a lock,
 * ends the process when idle points stop coming. Failures are counted rather than thrown, and once
 * the machine is off run() carries out what is left of the script.
 */
#include "frontends/headless/script_runner.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "frontends/common/picture_compare.h"
#include "frontends/common/picture_files.h"
#include "frontends/headless/screen_text.h"
#include "platform/os/termination.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/timer.h"
#include "platform/pc/video_adapter.h"

namespace headless {

namespace {

// One period of the 18.2 Hz timer tick, rounded down so that no step skips a tick.
constexpr int64_t kTickStep_us = 54925;
// How long the runner waits at most for a busy host program's news before it looks again.
constexpr int kHostWait_ms = 5;

// Renders afresh at each call, so a screenshot or a check sees the screen as it stands when its
// command runs.
pc::Picture current_picture(pc::Machine& machine) {
  pc::Picture picture;
  machine.active_adapter().render(picture, true);
  return picture;
}

// Used for the note on a command ignored because the machine is off. An Op that newly uses
// ignored() in execute() needs a case here, or the note calls it just "command".
const char* op_name(Op op) {
  switch (op) {
    case Op::key:
      return "key";
    case Op::type:
      return "type";
    case Op::click:
      return "click";
    case Op::move:
      return "move";
    case Op::press:
      return "press";
    case Op::release:
      return "release";
    case Op::wait:
      return "wait";
    case Op::idle:
      return "idle";
    case Op::time:
      return "time";
    case Op::wait_text:
      return "wait-text";
    default:
      return "command";
  }
}

}  // namespace

ScriptRunner::ScriptRunner(pc::Machine& machine, Script script, RunnerOptions options)
    : machine_(machine), options_(std::move(options)) {
  // The closure owns the commands and its own position, so source_ hands out each command once, in
  // order, just as a reader does. Commands are moved out and cannot be read a second time.
  source_ = [commands = std::move(script.commands), next = size_t(0)]() mutable -> std::optional<Command> {
    if (next == commands.size()) return std::nullopt;
    return std::move(commands[next++]);
  };
}

// The reader is held by reference and must outlive the runner. Commands are read one by one as
// they are needed, so a ScriptError can surface in the middle of a run; next_command() catches it.
ScriptRunner::ScriptRunner(pc::Machine& machine, ScriptReader& reader, RunnerOptions options)
    : machine_(machine), source_([&reader] { return reader.next(); }), options_(std::move(options)) {}

ScriptRunner::~ScriptRunner() {
  // run() takes the host off itself when it ends; the comparison leaves alone a host that someone
  // else has set since.
  if (machine_.host() == this) machine_.set_host(nullptr);
}

os::Output& ScriptRunner::errors() const { return options_.errors ? *options_.errors : os::standard_error(); }

// Reports and counts but does not stop anything, so one run can show several failures. A count
// above zero turns the result of run() into 1.
void ScriptRunner::fail(int line, const std::string& message) {
  errors().line("script:" + std::to_string(line) + ": " + message);
  ++failures_;
}

// A line that cannot be read ends the script there, as its end would.
std::optional<Command> ScriptRunner::next_command() {
  // Once set, the source is not asked again. The places that give up on a run also set
  // script_done_, so that run() finds no commands left after the machine goes off.
  if (script_done_) return std::nullopt;
  std::optional<Command> c;
  // Reading may block on a pipe for as long as its writer likes; the flag keeps the watchdog from
  // taking that for a stuck machine.
  watched_->reading_script = true;
  try {
    c = source_();
  } catch (const ScriptError& e) {
    errors().line(e.what());
    // Kept apart from failures_, because run() returns 2 for an unreadable script whatever else
    // failed.
    script_unreadable_ = true;
  }
  watched_->reading_script = false;
  if (!c) script_done_ = true;
  return c;
}

void ScriptRunner::trace(std::string_view event) {
  if (options_.trace) options_.trace->line(event);
}

void ScriptRunner::teletype(uint8_t code) {
  if (!options_.console) return;
  // Made at the first character, so a run without teletype output has no line to finish.
  if (!console_) console_ = std::make_unique<TeletypeLines>(*options_.console, machine_.glyphs());
  console_->put(code);
}

void ScriptRunner::terminal_output(std::string_view bytes) {
  if (!options_.console) return;
  // What DOS printed before comes first; the terminal's own line ends are a host's line ends.
  if (console_) console_->finish();
  std::string shown;
  shown.reserve(bytes.size());
  // Drops a CR only when an LF follows it in the same bytes: "ab\r\n" becomes "ab\n", while
  // "50%\r60%" keeps its CR.
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) shown += bytes[i];
  options_.console->write(shown);
  options_.console->flush();
}

// A relative name lands under output_dir: with output_dir "out", "a/b.png" becomes "out/a/b.png".
std::filesystem::path ScriptRunner::output_path(const std::string& name) const {
  std::filesystem::path p(name);
  return p.is_absolute() ? p : options_.output_dir / p;
}

// Returns 0 when all went well, 1 after any failure and 2 when the script could not be read to its
// end. The boot function is expected to run the whole session, since the machine counts as off
// once it returns or throws.
int ScriptRunner::run(const std::function<void()>& boot) {
  machine_.set_host(this);
  last_clock_us_ = machine_.clock().now_us();

  struct Watch {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  // Shared, because the detached thread may still be waking up after run() has returned.
  auto watch = std::make_shared<Watch>();
  // A page has no second thread to watch with; its browser tells of a stuck page itself.
  if (options_.stall_seconds > 0) {
    os::Output& out = errors();
    std::thread([watch, watched = watched_, stall_seconds = options_.stall_seconds, &out] {
      uint64_t seen = watched->heartbeat.load();
      auto since = std::chrono::steady_clock::now();
      std::unique_lock lock(watch->mutex);
      while (!watch->done) {
        // Releases the lock while waiting, so run() can set done; the notification then wakes the
        // thread before its second is up.
        watch->cv.wait_for(lock, std::chrono::seconds(1));
        if (watch->done) break;
        uint64_t beat = watched->heartbeat.load();
        auto now = std::chrono::steady_clock::now();
        // Any sign of life restarts the count, and so does time spent outside the machine or in
        // reading the script. With a limit of 10 s, the process ends at the first look made more
        // than 10 s after the last restart.
        if (beat != seen || !watched->machine_running || watched->reading_script) {
          seen = beat;
          since = now;
        } else if (now - since > std::chrono::seconds(stall_seconds)) {
          // The runner is still in its run (it sets done under the lock held here), so its
          // error stream is alive.
          out.line("script:" + std::to_string(watched->line.load()) +
                   ": the machine reached no idle point for " + std::to_string(stall_seconds) +
                   " s (a program loops without polling); giving up");
          // _Exit runs no destructors or exit handlers and need not flush C streams, so they are
          // flushed here first. The machine's thread is stuck in a program and cannot be asked to
          // unwind.
          std::fflush(nullptr);
          std::_Exit(1);
        }
      }
    }).detach();
  }

  watched_->machine_running = true;
  try {
    // PowerOff is an ordinary end and no failure. A halt or another exception is charged to the
    // command last begun, and the rest of the script is still carried out below.
    boot();
  } catch (const pc::PowerOff&) {
  } catch (const pc::MachineHalted& h) {
    fail(current_line_, std::string("the machine stopped: ") + h.why);
  } catch (const std::exception& e) {
    fail(current_line_, std::string("the machine stopped: ") + e.what());
  }
  watched_->machine_running = false;
  {
    // The watchdog holds this lock while it judges, so it either sees done or has already ended
    // the process; it cannot report on a run that is over.
    std::lock_guard lock(watch->mutex);
    watch->done = true;
  }
  watch->cv.notify_all();
  machine_.set_host(nullptr);
  if (console_) console_->finish();

  // The machine is off: what is left of the script sees its last picture, memory and files.
  while (std::optional<Command> c = next_command()) {
    current_line_ = c->line;
    execute(*c, false);
  }
  if (script_unreadable_) return 2;
  return failures_ ? 1 : 0;
}

void ScriptRunner::check_budget(pc::IdleKind) {
  // Counts idle points in a row without progress: with a budget of 3, three calls return and the
  // fourth gives up. Idle points that act, or that move the clock for a wait, set the count back
  // to zero.
  if (++idle_points_without_progress_ <= options_.idle_budget) return;
  fail(current_line_, "the program made no progress for " + std::to_string(options_.idle_budget) +
                          " idle points (it never asked for a key again); giving up");
  // Drops the remaining commands and keys, so that nothing more of the script runs after the
  // machine is switched off.
  script_done_ = true;
  keys_.clear();
  waiting_ = false;
  stopping_ = true;
  machine_.power_off();
}

// The order matters: a stop comes first, then the release of a clicked button, then the end of a
// wait, and only then new commands. Each stage may return and leave the rest to a later idle
// point.
void ScriptRunner::idle(pc::Machine& machine, pc::IdleKind kind, int64_t) {
  // The watchdog's sign of life; it must be counted before any of the early returns below.
  ++watched_->heartbeat;
  // The check of stopping_ keeps the signal from being reported again if further idle points come
  // while the machine is ending.
  if (os::termination_requested() && !stopping_) {
    fail(current_line_, "tolva was told to end (a signal): the machine is switched off");
    script_done_ = true;
    keys_.clear();
    waiting_ = false;
    stopping_ = true;
  }
  if (stopping_) machine.power_off();
  if (kind == pc::IdleKind::host_waiting || kind == pc::IdleKind::host_busy) return host_idle(machine, kind);
  // Real time is measured only across consecutive host idle points; without these resets, time
  // spent in an ordinary program would count towards the next host program.
  host_busy_since_.reset();
  last_host_idle_.reset();
  // A look for Ctrl-C may be given keys like a poll, but it asks for none.
  bool keyboard = kind == pc::IdleKind::keyboard_poll || kind == pc::IdleKind::break_look;
  int64_t now = machine.clock().now_us();
  // A clock that moved since the last idle point means the wait is getting nearer its end, which
  // is progress even without a key poll.
  if (waiting_ && now != last_clock_us_) idle_points_without_progress_ = 0;
  last_clock_us_ = now;

  if (release_pending_) {
    // Leave the button down for one pass of the program, so that a reading of the button
    // state sees the press as well as the press counter does.
    if (keyboard || ++mouse_polls_since_press_ >= 2) {
      // The button goes up at the next look at the keyboard or at the second other idle point,
      // whichever comes first.
      machine.mouse().host_button(release_button_, false);
      release_pending_ = false;
    }
    if (!keyboard) return check_budget(kind);
  }
  // Looked at before the limit, so text that appears just as the time runs out still counts as
  // found.
  if (waiting_ && text_awaited()) waiting_ = false;
  if (waiting_) {
    if (now < wait_until_us_ && !text_wait_expired()) {
      if (kind == pc::IdleKind::sleep) return check_budget(kind);
      // The machine's clock is moved by hand, so a wait costs little real time. A wait of 100000
      // us takes two steps, 54925 and then 45075, the last one cut to end exactly on time.
      machine.clock().advance_us(std::min(kTickStep_us, wait_until_us_ - now));
      last_clock_us_ = machine.clock().now_us();
      idle_points_without_progress_ = 0;
      return;
    }
    end_wait();
  }
  if (!keyboard) return check_budget(kind);
  // The script has ended: the machine ends at the next request for input, not while a batch
  // file is still at work.
  if (kind == pc::IdleKind::break_look && script_done_ && keys_.empty()) return check_budget(kind);

  idle_points_without_progress_ = 0;
  // Only a real poll may end the machine when the script runs out; a look for Ctrl-C passes false
  // and merely gets what the script still has.
  act(machine, kind == pc::IdleKind::keyboard_poll);
}

// A host program runs in real time: the runner waits for it on its descriptor, moves the clock
// as real time passes, and acts only once the program waits for input.
void ScriptRunner::host_idle(pc::Machine& machine, pc::IdleKind kind) {
  idle_points_without_progress_ = 0;
  auto real_now = std::chrono::steady_clock::now();
  // Only a plain wait moves the clock here. A wait for text is limited by its real-time deadline
  // instead.
  if (last_host_idle_ && waiting_ && !wait_text_line_) {
    int64_t passed_us =
        std::chrono::duration_cast<std::chrono::microseconds>(real_now - *last_host_idle_).count();
    int64_t now = machine.clock().now_us();
    // Stops at the end of the wait: with 2000 us left and 5000 us passed, the clock moves 2000.
    // The lower bound of zero keeps it from running backwards.
    machine.clock().advance_us(std::clamp<int64_t>(passed_us, 0, std::max<int64_t>(wait_until_us_ - now, 0)));
  }
  last_host_idle_ = real_now;
  last_clock_us_ = machine.clock().now_us();
  if (release_pending_) {
    machine.mouse().host_button(release_button_, false);
    release_pending_ = false;
  }
  if (waiting_ && text_awaited()) waiting_ = false;
  if (waiting_ && (wait_text_line_ ? text_wait_expired() : last_clock_us_ >= wait_until_us_)) end_wait();

  bool acting = kind == pc::IdleKind::host_waiting && !waiting_;
  if (!acting) {
    // The busy time runs only while the program is at work and the script has something to give
    // it; a wait of the script's own does not count against the program.
    if (kind == pc::IdleKind::host_waiting || waiting_)
      host_busy_since_.reset();
    else if (!host_busy_since_)
      host_busy_since_ = real_now;
    if (host_busy_since_ && real_now - *host_busy_since_ > std::chrono::seconds(options_.stall_seconds)) {
      // The run ends here, so the command that could not be given is read only to name it.
      std::optional<Command> waiting_command = next_command();
      fail(waiting_command ? waiting_command->line : current_line_,
           "the host program never waited for input in " + std::to_string(options_.stall_seconds) +
               " s; giving up");
      script_done_ = true;
      keys_.clear();
      stopping_ = true;
      machine.power_off();
    }
    // Pauses briefly before returning to the machine, so that waiting for a busy program does not
    // become a spinning loop.
    wait_for_host(machine);
    return;
  }
  host_busy_since_.reset();
  act(machine, true);
}

// With a descriptor, the pause ends as soon as there is something to read; without one, it lasts
// the full kHostWait_ms.
void ScriptRunner::wait_for_host(pc::Machine& machine) {
  pollfd p{machine.wake_descriptor(), POLLIN, 0};
  if (p.fd >= 0)
    ::poll(&p, 1, kHostWait_ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(kHostWait_ms));
}

// The next key, or the next commands up to one that hands control back to the program.
void ScriptRunner::act(pc::Machine& machine, bool asked_for_input) {
  // Queued keys go first, one at each call, so the command after "type abc" is not begun until all
  // three keys have been taken.
  if (!keys_.empty()) return push_next_key();
  while (std::optional<Command> c = next_command()) {
    current_line_ = c->line;
    // The watchdog runs on another thread and reads the line from the watched state, not from
    // current_line_.
    watched_->line = c->line;
    if (execute(*c, true) == Step::yield) return;
  }
  // The script has ended: so does the machine, once a program asks for input.
  if (!asked_for_input) return;
  stopping_ = true;
  machine.power_off();
}

// A nonzero wait_text_line_ marks a wait as one for text. Clearing it on success keeps end_wait()
// from reporting a failure later.
bool ScriptRunner::text_awaited() {
  if (!wait_text_line_) return false;
  if (!text_shown(wait_text_)) return false;
  wait_text_line_ = 0;
  return true;
}

bool ScriptRunner::text_wait_expired() const {
  return wait_text_line_ && std::chrono::steady_clock::now() >= wait_text_deadline_;
}

// A plain wait simply ends here, but a wait for text arrives only when its time ran out, which is
// a failure of the wait-text line.
void ScriptRunner::end_wait() {
  waiting_ = false;
  if (!wait_text_line_) return;
  std::string shown = shown_text(wait_text_);
  fail(wait_text_line_, "waited " + std::to_string(wait_text_.duration_us / 1000) + " ms for \"" +
                            wait_text_.text + "\" at row " + std::to_string(wait_text_.y) + " column " +
                            std::to_string(wait_text_.x) + ", the screen shows \"" + shown + "\"");
  wait_text_line_ = 0;
}

// Only fills the queue; push_next_key() hands the strokes over. "key Up 3" queues the same stroke
// three times, and "type" queues one for each char of its text.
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
    // Reached when the name has no stroke; execute() turns the exception into a failure of the
    // script line.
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

// Needs a key in the queue, since front() is taken without a check.
void ScriptRunner::push_next_key() {
  // A full buffer keeps the key for the next poll.
  if (machine_.keyboard().push_key(keys_.front().scan, keys_.front().ascii)) keys_.pop_front();
}

// Step::yield gives control back to the program so that it can respond; Step::next_command lets
// act() go straight on. With machine_on false, commands that need a running program are noted and
// skipped, while pictures, dumps and checks still work.
ScriptRunner::Step ScriptRunner::execute(const Command& c, bool machine_on) {
  auto ignored = [&] {
    // Only a note: it does not go through fail(), so an ignored command leaves the run's result as
    // it was.
    errors().line("script:" + std::to_string(c.line) + ": note: the machine is off; " + op_name(c.op) +
                  " ignored");
    return Step::next_command;
  };
  try {
    switch (c.op) {
      case Op::key:
      case Op::type:
        if (!machine_on) return ignored();
        queue_keys(c);
        // The first key answers the poll that led here; the others follow at later polls through
        // act().
        push_next_key();
        return Step::yield;
      case Op::click:
        if (!machine_on) return ignored();
        machine_.mouse().host_move(c.x, c.y);
        release_button_ = c.right ? 1 : 0;
        machine_.mouse().host_button(release_button_, true);
        // The release is left to idle() or host_idle(), since a press and release in one go could
        // pass unseen by a program that reads the button state.
        release_pending_ = true;
        mouse_polls_since_press_ = 0;
        return Step::yield;
      case Op::move:
        if (!machine_on) return ignored();
        machine_.mouse().host_move(c.x, c.y);
        return Step::next_command;
      case Op::press:
        if (!machine_on) return ignored();
        machine_.mouse().host_move(c.x, c.y);
        // Unlike click, this sets no pending release, so the button stays down until a release
        // command.
        machine_.mouse().host_button(c.right ? 1 : 0, true);
        return Step::yield;
      case Op::release:
        if (!machine_on) return ignored();
        machine_.mouse().host_button(c.right ? 1 : 0, false);
        return Step::yield;
      case Op::wait:
        if (!machine_on) return ignored();
        // Nothing to wait for, so the script goes on without giving the program a turn.
        if (c.duration_us == 0) return Step::next_command;
        waiting_ = true;
        wait_until_us_ = machine_.clock().now_us() + c.duration_us;
        return Step::yield;
      case Op::idle:
        // Yielding is the whole effect: the program runs on until the runner is next ready to act.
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
        // Only these two spellings of the ending give a PNG; any other name, "shot.Png" included,
        // is written as a PBM.
        bool png = c.text.size() >= 4 &&
                   (c.text.substr(c.text.size() - 4) == ".png" || c.text.substr(c.text.size() - 4) == ".PNG");
        frontends::write_file(
            output_path(c.text),
            png ? frontends::encode_png(picture) : frontends::encode_pbm(frontends::to_bitmap(picture)));
        return Step::next_command;
      }
      case Op::dump_video:
        frontends::write_file(output_path(c.text), display_memory(machine_));
        return Step::next_command;
      case Op::dump_text: {
        std::string text;
        for (const std::u32string& row : screen_text(machine_)) text += to_utf8(row) + "\n";
        frontends::write_file(output_path(c.text), text);
        return Step::next_command;
      }
      case Op::expect_text:
        expect_text(c);
        return Step::next_command;
      case Op::wait_text:
        // Text that is already there costs no turn of the program.
        if (text_shown(c)) return Step::next_command;
        // The screen can no longer change, so one look decides, and a mismatch fails at once.
        if (!machine_on) {
          expect_text(c);
          return Step::next_command;
        }
        // The virtual clock may move as far as the limit, and real time (a host program's) too.
        waiting_ = true;
        // Both limits are set because the kind of program may change during the wait: idle() gives
        // up when either is reached, host_idle() only at the real-time deadline.
        wait_until_us_ = machine_.clock().now_us() + c.duration_us;
        wait_text_ = c;
        wait_text_line_ = c.line;
        wait_text_deadline_ = std::chrono::steady_clock::now() + std::chrono::microseconds(c.duration_us);
        return Step::yield;
      case Op::expect_pixel:
        expect_pixel(c);
        return Step::next_command;
      case Op::expect_picture:
        expect_picture(c);
        return Step::next_command;
      case Op::quit:
        if (!machine_on) return Step::next_command;
        // script_done_ stays as it is, so lines after quit are still read.
        stopping_ = true;
        machine_.power_off();
    }
  } catch (const std::exception& e) {
    // A file that cannot be written or a row beyond the screen fails this one line, and the script
    // goes on.
    fail(c.line, e.what());
  }
  return Step::next_command;
}

std::string ScriptRunner::shown_text(const Command& c) const {
  std::vector<std::u32string> rows = screen_text(machine_);
  // The width is counted in characters, not UTF-8 bytes, so an accented letter takes one column.
  // Text running past the row's end is cut short: four characters from column 78 of an 80-column
  // row give three, and cannot match.
  size_t width = from_utf8(c.text).size();
  const std::u32string& row = rows.at(size_t(c.y - 1));
  size_t col = size_t(c.x - 1);
  return to_utf8(col < row.size() ? row.substr(col, width) : std::u32string());
}

bool ScriptRunner::text_shown(const Command& c) const { return shown_text(c) == c.text; }

void ScriptRunner::expect_text(const Command& c) {
  std::string shown = shown_text(c);
  if (shown == c.text) return;
  fail(c.line, "expected \"" + c.text + "\" at row " + std::to_string(c.y) + " column " +
                   std::to_string(c.x) + ", the screen shows \"" + shown + "\"");
}

void ScriptRunner::expect_pixel(const Command& c) {
  pc::Picture picture = current_picture(machine_);
  // Positions count from 0, so x equal to the width is already outside. The size is that of the
  // picture now shown and can change with the display or mode.
  if (c.x >= picture.width || c.y >= picture.height) {
    fail(c.line, "pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") lies outside the " +
                     std::to_string(picture.width) + "x" + std::to_string(picture.height) + " picture");
    return;
  }
  // Any colour but 0 counts as lit, so a pixel of value 3 matches an expected 1.
  int shown = picture.at(c.x, c.y) != 0 ? 1 : 0;
  if (shown != c.value)
    fail(c.line, "expected pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") to be " +
                     std::to_string(c.value) + ", it is " + std::to_string(shown));
}

void ScriptRunner::expect_picture(const Command& c) {
  // A relative reference is looked for beside the script, not in output_dir where the results go.
  const std::filesystem::path reference = std::filesystem::path(c.text).is_absolute()
                                              ? std::filesystem::path(c.text)
                                              : options_.script_dir / c.text;
  // The picture seen and its differences are kept beside the outputs, to be looked at.
  const frontends::PictureCheck check =
      frontends::check_picture(frontends::to_bitmap(current_picture(machine_)), reference, output_path("."),
                               "TOLVA_UPDATE_GOLDEN=1 in the environment");
  if (!check.passed()) fail(c.line, check.message);
}

}  // namespace headless
