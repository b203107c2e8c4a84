#pragma once
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontends/headless/script.h"
#include "frontends/headless/script_runner.h"
#include "platform/os/output.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

// A headless machine at 12:00:00 and a runner over it, with failures collected in a string and
// outputs in a private folder.
class RunnerTest : public ::testing::Test {
 protected:
  static constexpr int64_t kNoon_us = headless::kStartTimeOfDay_us;

  RunnerTest() : machine_(std::make_unique<pc::Machine>(config())) {
    out_ = std::filesystem::temp_directory_path() /
           ("tolva-runner-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  ~RunnerTest() override { std::filesystem::remove_all(out_); }

  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = kNoon_us;
    c.printer.file = "/dev/null";
    return c;
  }

  int run(const std::string& script, const std::function<void()>& program, int64_t idle_budget = 100'000) {
    headless::ScriptRunner runner(fresh_machine(), headless::parse_script(script), options(idle_budget));
    return runner.run(program);
  }
  // The same with the script read from a source as the run goes.
  int run(headless::ScriptReader::Read script, const std::function<void()>& program) {
    headless::ScriptReader reader(std::move(script));
    headless::ScriptRunner runner(fresh_machine(), reader, options(100'000));
    return runner.run(program);
  }
  headless::RunnerOptions options(int64_t idle_budget) {
    // Made here, not in the constructor: a death test's child ends without cleaning up.
    std::filesystem::create_directories(out_);
    headless::RunnerOptions options;
    options.errors = &errors_;
    options.output_dir = out_;
    options.script_dir = out_;
    options.idle_budget = idle_budget;
    return options;
  }
  // Every run powers its machine off, so each gets a fresh one.
  pc::Machine& fresh_machine() {
    if (machine_->powered_off()) machine_ = std::make_unique<pc::Machine>(config());
    return *machine_;
  }

  // int 16h: 00h waits for a key, 01h looks (an idle point when nothing waits).
  pc::Regs bios_key(uint8_t function) {
    pc::Regs r;
    r.set_ah(function);
    machine_->int86(0x16, r);
    return r;
  }
  pc::Regs mouse(uint16_t function, uint16_t bx = 0) {
    pc::Regs r;
    r.ax = function;
    r.bx = bx;
    machine_->int86(0x33, r);
    return r;
  }
  void set_mode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    machine_->int86(pc::bios::kVideoInterrupt, r);
  }
  // Text straight into the CGA text page, grey on black.
  void put_text(int row, int col, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      uint32_t at = pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col + int(i)) * 2));
      machine_->memory().write8(at, uint8_t(text[i]));
      machine_->memory().write8(at + 1, 0x07);
    }
  }
  // A program's main loop: look for a key, take it when there is one.
  [[noreturn]] void poll_forever() {
    for (;;)
      if (!bios_key(0x01).zero()) bios_key(0x00);
  }

  std::unique_ptr<pc::Machine> machine_;
  os::StringOutput errors_;
  std::filesystem::path out_;
};
