#pragma once
// A real machine and kernel with drive C: over a fresh temporary folder.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/kernel.h"
#include "platform/dos/program.h"
#include "platform/pc/machine.h"
#include "tests/support/key_feed_host.h"
#include "tests/support/machine_fixture.h"

namespace dos_test {

// Records traces, feeds queued keys at idle points and switches off a machine that waits with
// nothing left to feed.
class TestHost : public support::KeyFeedHost {
 public:
  TestHost() : KeyFeedHost(1000) {}
};

using os::make_temp_dir;

struct DosFixture : support::MachineFixture {
  DosFixture() : MachineFixture("tolva-dos-", config) { machine.set_host(&host); }
  ~DosFixture() { machine.set_host(nullptr); }

  static pc::MachineConfig config(const std::filesystem::path& outside) {
    pc::MachineConfig c;
    c.virtual_clock = true;
    c.start_time_of_day_us = 0;
    c.printer.file = outside / "printer.txt";
    return c;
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
  std::string text_row(int row) { return support::text_row(machine, row); }

  TestHost host;
};

using support::add_program;
using support::LambdaProgram;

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
