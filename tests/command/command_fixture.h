#pragma once
// A machine and kernel with drive C: over a fresh temporary folder, the interpreter as
// C:\COMMAND.COM and a few small programs to run from it.
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace command_test {

// Feeds queued keys at idle points and switches off a machine that waits with nothing left to
// feed, so a test that expects input it never gets ends instead of hanging.
class TestHost : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind, int64_t) override {
    if (!keys.empty()) {
      machine.keyboard().push_key(keys.front());
      keys.pop_front();
    } else if (++empty_idles > max_empty_idles) {
      machine.power_off();
    }
  }
  void trace(std::string_view event) override {
    if (keep_traces) traces.emplace_back(event);
  }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(c == '\b' ? *pc::key_by_name("Backspace") : pc::key_for_char(c));
  }

  std::deque<pc::KeyStroke> keys;
  std::vector<std::string> traces;
  bool keep_traces = true;
  int empty_idles = 0;
  int max_empty_idles = 100;
};

inline std::filesystem::path make_temp_dir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  return mkdtemp(pattern.data());
}

class SmallProgram : public dos::Program {
 public:
  using Body = std::function<int(const dos::ProgramStart&)>;
  SmallProgram(const dos::ProgramStart& start, Body body) : start_(start), body_(std::move(body)) {}
  int run() override { return body_(start_); }

 private:
  dos::ProgramStart start_;
  Body body_;
};

struct CommandFixture {
  CommandFixture()
      : root(make_temp_dir("tolva-cmd-")),
        outside(make_temp_dir("o")),
        machine(config(outside)),
        dos(machine, programs) {
    machine.set_host(&host);
    command::register_program(programs);
    dos.map_drive('C', root);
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
  ~CommandFixture() {
    machine.set_host(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove_all(outside, ec);
  }

  static pc::MachineConfig config(const std::filesystem::path& outside) {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = int64_t(12) * 3600 * 1000000;
    c.printer.file = outside / "printer.txt";
    return c;
  }

  void add_program(const std::string& name, SmallProgram::Body body) {
    programs.add(
        name, [body](const dos::ProgramStart& start) { return std::make_unique<SmallProgram>(start, body); });
  }
  void stub(const std::string& host_name, const std::string& program) {
    write_host(host_name, "TOLVA-PROGRAM " + program + "\r\n");
  }

  void write_host(const std::string& relative, std::string_view bytes) {
    std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string read_host(const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool host_exists(const std::string& relative) { return std::filesystem::exists(root / relative); }
  std::string printer_output() {
    std::ifstream in(outside / "printer.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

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
    std::ifstream in(outside / "q" / "OUT.TXT", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    in.close();
    std::filesystem::remove(outside / "q" / "OUT.TXT");
    return s.str();
  }

  // One row of the text screen, trailing blanks dropped.
  std::string text_row(int row) {
    std::string s;
    for (int col = 0; col < 80; ++col)
      s += char(machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col) * 2))));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The text screen's rows down to the last one that is not blank.
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(text_row(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  std::filesystem::path root;
  std::filesystem::path outside;
  TestHost host;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};

}  // namespace command_test
