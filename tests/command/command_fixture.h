#pragma once
// A machine and kernel with drive C: over a fresh temporary folder, the interpreter as
// C:\COMMAND.COM and a few small programs to run from it.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"
#include "tests/support/key_feed_host.h"
#include "tests/support/machine_fixture.h"

namespace command_test {

// Feeds queued keys at idle points and switches off a machine that waits with nothing left to
// feed, so a test that expects input it never gets ends instead of hanging.
class TestHost : public support::KeyFeedHost {
 public:
  TestHost() : KeyFeedHost(100) {}
  void idle(pc::Machine& machine, pc::IdleKind kind, int64_t wake_at_us) override {
    if (at_idle) at_idle();
    KeyFeedHost::idle(machine, kind, wake_at_us);
  }
  std::function<void()> at_idle;  // what the host does while the machine waits
};

using os::make_temp_dir;
using SmallProgram = support::LambdaProgram;

struct CommandFixture : support::MachineFixture {
  CommandFixture() : MachineFixture("tolva-cmd-", config) {
    machine.set_host(&host);
    command::register_program(programs);
    // Captured output goes to a drive of its own, so that it shows in no listing of C:.
    std::filesystem::create_directories(outside / "q");
    dos.map_drive('Q', outside / "q");
    write_host("COMMAND.COM", "TOLVA-PROGRAM command\r\n");
    dos.set_env("COMSPEC", "C:\\COMMAND.COM");
    dos.set_env("PATH", "C:\\BIN");
    // ARGS writes its tail in brackets; UPCASE copies standard input to output in capitals;
    // CODE ends with the number its tail gives.
    add_program("args", [](const dos::ProgramStart& s) {
      s.dos.print("[" + s.tail + "]\r\n");
      return 0;
    });
    add_program("upcase", [](const dos::ProgramStart& s) {
      uint8_t c;
      while (s.dos.read(dos::kStdin, std::span<uint8_t>(&c, 1)) == 1) {
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
        s.dos.write(dos::kStdout, std::span<const uint8_t>(&c, 1));
      }
      return 0;
    });
    add_program("code", [](const dos::ProgramStart& s) { return std::atoi(s.tail.c_str()); });
    stub("BIN/ARGS.EXE", "args");
    stub("BIN/UPCASE.EXE", "upcase");
    stub("BIN/CODE.EXE", "code");
  }
  ~CommandFixture() { machine.set_host(nullptr); }

  static pc::MachineConfig config(const std::filesystem::path& outside) {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = int64_t(12) * 3600 * 1000000;
    c.printer.file = outside / "printer.txt";
    return c;
  }

  void add_program(const std::string& name, SmallProgram::Body body) {
    support::add_program(programs, name, std::move(body));
  }
  void stub(const std::string& host_name, const std::string& program) {
    write_host(host_name, "TOLVA-PROGRAM " + program + "\r\n");
  }

  bool host_exists(const std::string& relative) { return std::filesystem::exists(root / relative); }
  std::string printer_output() { return os::read_host_file(outside / "printer.txt"); }

  // Runs COMMAND with this tail; a power-off ends it like a return.
  int command(std::string_view tail) {
    try {
      return dos.exec("C:\\COMMAND.COM", tail);
    } catch (const pc::PowerOff&) {
      return -1;
    }
  }
  int run(std::string_view line) { return command(" /C " + std::string(line)); }

  // What COMMAND /C `line` writes to standard output, byte for byte.
  std::string output_of(std::string_view line) {
    int saved = dos.duplicate(dos::kStdout);
    int file = dos.create("Q:\\OUT.TXT");
    dos.force_duplicate(file, dos::kStdout);
    dos.close(file);
    run(line);
    dos.force_duplicate(saved, dos::kStdout);
    dos.close(saved);
    std::string s = os::read_host_file(outside / "q" / "OUT.TXT");
    std::filesystem::remove(outside / "q" / "OUT.TXT");
    return s;
  }

  // One row of the text screen, trailing blanks dropped.
  std::string text_row(int row) { return support::text_row(machine, row); }
  // The text screen's rows down to the last one that is not blank.
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(text_row(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  TestHost host;
};

}  // namespace command_test
