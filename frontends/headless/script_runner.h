#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontends/headless/script.h"
#include "frontends/headless/teletype_lines.h"
#include "platform/os/output.h"
#include "platform/pc/host.h"

namespace pc {
class Machine;
}

namespace headless {

struct RunnerOptions {
  // expect-picture files are looked for here; screenshots and dumps go to `output_dir`.
  std::filesystem::path script_dir = ".";
  std::filesystem::path output_dir = ".";
  os::Output* errors = nullptr;  // failure messages (standard error when null)
  os::Output* trace = nullptr;   // one line per machine event, when set
  // What programs write through the teletype, line by line as a terminal shows it, and what
  // host programs write to their terminals, when set.
  os::Output* console = nullptr;
  // Idle points the script may spend waiting for a program that makes no progress (no
  // keyboard poll, no clock moved by a wait) before it gives up.
  int64_t idle_budget = 1'000'000;
  // Real time after which a machine that reaches no idle point at all is declared stuck; the
  // process then ends with status 1, since the program cannot be interrupted. 0: no watch.
  int stall_seconds = 120;
};

// Feeds a script to a machine over its virtual clock. Commands start at keyboard polls, when the
// running program has dealt with the input it was given; a wait moves the clock at every poll,
// one timer tick at a time, and counts the time a sleeping program moves it by itself.
class ScriptRunner : public pc::Host {
 public:
  ScriptRunner(pc::Machine& machine, Script script, RunnerOptions options = {});
  // Takes the commands from `reader` as they are needed; the reader outlives the runner.
  ScriptRunner(pc::Machine& machine, ScriptReader& reader, RunnerOptions options = {});
  ~ScriptRunner() override;

  // Runs `boot` (which runs the machine's programs until it powers off) with the script feeding
  // it, then whatever is left of the script against the last picture, memory and files.
  // Returns 0 when every expectation held and the script ran to its end, 1 when one failed,
  // 2 when a line of the script could not be read (the script ends there).
  int run(const std::function<void()>& boot);

  int failures() const { return failures_; }

  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override;
  void trace(std::string_view event) override;
  void teletype(uint8_t code) override;
  void terminal_output(std::string_view bytes) override;

 private:
  struct Stroke {
    uint8_t scan;
    uint8_t ascii;
  };
  enum class Step { next_command, yield };

  void fail(int line, const std::string& message);
  std::optional<Command> next_command();
  Step execute(const Command& c, bool machine_on);
  void queue_keys(const Command& c);
  void push_next_key();
  void check_budget(pc::IdleKind kind);
  void expect_text(const Command& c);
  std::string shown_text(const Command& c) const;  // what the screen shows where c expects its text
  bool text_shown(const Command& c) const;
  void host_idle(pc::Machine& machine, pc::IdleKind kind);
  void wait_for_host(pc::Machine& machine);
  // `asked_for_input`: the program asked for a key (not a look for Ctrl-C), so the end of the
  // script powers off.
  void act(pc::Machine& machine, bool asked_for_input);
  bool text_awaited();
  bool text_wait_expired() const;
  void end_wait();
  void expect_pixel(const Command& c);
  void expect_picture(const Command& c);
  std::filesystem::path output_path(const std::string& name) const;
  os::Output& errors() const;
  void watchdog();

  pc::Machine& machine_;
  std::function<std::optional<Command>()> source_;
  RunnerOptions options_;
  std::unique_ptr<TeletypeLines> console_;
  bool script_done_ = false;
  bool script_unreadable_ = false;
  int current_line_ = 0;
  int failures_ = 0;

  std::deque<Stroke> keys_;
  bool waiting_ = false;
  int64_t wait_until_us_ = 0;
  bool release_pending_ = false;
  int release_button_ = 0;
  int mouse_polls_since_press_ = 0;
  int64_t idle_points_without_progress_ = 0;
  int64_t last_clock_us_ = 0;
  bool stopping_ = false;  // the runner has asked the machine to power off
  // wait-text in progress (line 0: none), with its real-time limit.
  Command wait_text_;
  int wait_text_line_ = 0;
  std::chrono::steady_clock::time_point wait_text_deadline_;
  // A host program's real time: the last idle point, and since when it has been busy.
  std::optional<std::chrono::steady_clock::time_point> last_host_idle_;
  std::optional<std::chrono::steady_clock::time_point> host_busy_since_;

  // What the stall watchdog reads; shared with its thread, which is left to end on its own
  // after the run rather than waited for.
  struct Watched {
    std::atomic<uint64_t> heartbeat{0};
    std::atomic<bool> machine_running{false};
    std::atomic<bool> reading_script{false};  // a slow pipe is no stuck machine
    std::atomic<int> line{0};
  };
  std::shared_ptr<Watched> watched_ = std::make_shared<Watched>();
};

}  // namespace headless
