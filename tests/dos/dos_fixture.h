#pragma once
// A real machine and kernel with drive C: over a fresh temporary folder.
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine.h"

namespace dos_test {

// Records traces, feeds queued keys at idle points and switches off a machine that waits with
// nothing left to feed.
class TestHost : public pc::Host {
 public:
  void idle(pc::Machine& machine, pc::IdleKind, int64_t) override {
    if (!keys.empty()) {
      machine.keyboard().push_key(keys.front());
      keys.pop_front();
    } else if (++empty_idles > 1000) {
      machine.power_off();
    }
  }
  void trace(std::string_view event) override { traces.emplace_back(event); }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(pc::key_for_char(c));
  }

  std::deque<pc::KeyStroke> keys;
  std::vector<std::string> traces;
  int empty_idles = 0;
};

// `prefix` + six random letters and digits: "o" gives a name that is valid for DOS as well.
inline std::filesystem::path make_temp_dir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  return mkdtemp(pattern.data());
}

struct DosFixture {
  DosFixture()
      : root(make_temp_dir("tolva-dos-")),
        outside(make_temp_dir("o")),
        machine(config(outside)),
        dos(machine, programs) {
    machine.set_host(&host);
    dos.map_drive('C', root);
  }
  ~DosFixture() {
    machine.set_host(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove_all(outside, ec);
  }

  static pc::MachineConfig config(const std::filesystem::path& outside) {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    c.printer.file = outside / "printer.txt";
    return c;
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
  // Every host name in a folder, to see that nothing was left behind.
  std::vector<std::string> host_names(const std::string& relative = "") {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(root / relative)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string read_all(int handle) {
    std::string out;
    uint8_t buf[64];
    while (size_t n = dos.read(handle, buf)) out.append(reinterpret_cast<char*>(buf), n);
    return out;
  }
  std::string read_file(std::string_view name) {
    int h = dos.open(name, dos::Access::read);
    std::string s = read_all(h);
    dos.close(h);
    return s;
  }
  void write_file(std::string_view name, std::string_view text) {
    int h = dos.create(name);
    dos.write(h, text);
    dos.close(h);
  }

  // One row of the CGA text screen, trailing blanks dropped.
  std::string text_row(int row) {
    std::string s;
    for (int col = 0; col < 80; ++col)
      s += char(machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t((row * 80 + col) * 2))));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  std::filesystem::path root;
  std::filesystem::path outside;
  TestHost host;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
};

// Runs `code` with the program's start data as a built-in program.
class LambdaProgram : public dos::Program {
 public:
  using Body = std::function<int(const dos::ProgramStart&)>;
  LambdaProgram(const dos::ProgramStart& start, Body body) : start_(start), body_(std::move(body)) {}
  int run() override { return body_(start_); }

 private:
  dos::ProgramStart start_;
  Body body_;
};

inline void add_program(dos::ProgramTable& table, const std::string& name, LambdaProgram::Body body) {
  table.add(name,
            [body](const dos::ProgramStart& start) { return std::make_unique<LambdaProgram>(start, body); });
}

template <class F>
dos::Err error_of(F&& f) {
  try {
    f();
  } catch (const dos::Error& e) {
    return e.code();
  }
  return dos::Err{0};
}

}  // namespace dos_test
