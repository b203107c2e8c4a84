// Another host process may swap a link while the kernel uses names through it. Whatever the
// timing, nothing outside the drive may be read, written, created, renamed or removed, nor
// handed over to be started or started in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <map>
#include <thread>

#include "dos_fixture.h"
#include "platform/os/unique_fd.h"

namespace {

using dos::Access;
namespace fs = std::filesystem;

class LinkRace : public dos_test::DosFixture, public ::testing::Test {};

// Every path under `top` with its content (or "/" for a folder) and its permission bits.
std::map<std::string, std::string> snapshot(const fs::path& top) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(top)) {
    std::string what = e.is_directory() ? "/" : os::read_host_file(e.path());
    what += " " + std::to_string(unsigned(fs::status(e.path()).permissions()));
    out[fs::relative(e.path(), top).string()] = what;
  }
  return out;
}

TEST_F(LinkRace, ALinkFlippedWhileNamesAreUsedNeverLeadsOutside) {
  const fs::path away = outside / "AWAY";
  for (const fs::path& top : {away, root / "DATA"}) {
    std::string mark = top == away ? "outside" : "inside";
    fs::create_directories(top / "SUB");
    os::write_host_file(top / "A.TXT", mark);
    os::write_host_file(top / "LOG.TXT", mark);
    os::write_host_file(top / "SUB" / "B.TXT", mark);
  }
  const auto before = snapshot(away);

  // LINK flips between a folder of the drive and one outside it, FILE.TXT between a file of
  // each; every flip is one rename, as a hostile process would do it.
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    std::error_code ec;
    for (unsigned i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      bool in = i % 2;
      fs::create_symlink(in ? fs::path("DATA") : away, root / ".flip", ec);
      fs::rename(root / ".flip", root / "LINK", ec);
      fs::create_symlink(in ? fs::path("DATA/A.TXT") : away / "A.TXT", root / ".flip", ec);
      fs::rename(root / ".flip", root / "FILE.TXT", ec);
    }
  });

  int outside_reads = 0;
  auto attempt = [](auto&& f) {
    try {
      f();
    } catch (const dos::Error&) {
    }
  };
  // On a loaded machine the flipper may hold LINK outside for a long stretch: go on until the
  // names have been used inside at least once, so the last check below shows the test did work.
  auto used_inside = [&] { return read_host("DATA/LOG.TXT").find('+') != std::string::npos; };
  for (int i = 0; i < 300 || (i < 30000 && !used_inside()); ++i) {
    attempt([&] { outside_reads += read_file("LINK\\A.TXT") == "outside"; });
    attempt([&] { outside_reads += read_file("FILE.TXT") == "outside"; });
    attempt([&] { write_file("LINK\\NEW.TXT", "new"); });
    attempt([&] { dos.remove("LINK\\NEW.TXT"); });
    attempt([&] {
      int h = dos.open_append("LINK\\LOG.TXT");
      dos.write(h, "+");
      dos.close(h);
    });
    attempt([&] { dos.close(dos.open_append("LINK\\MADE.TXT")); });
    attempt([&] {
      int h = dos.open("FILE.TXT", Access::write);
      dos.write(h, "X");
      dos.close(h);
    });
    attempt([&] { dos.rename("LINK\\SUB\\B.TXT", "LINK\\SUB\\C.TXT"); });
    attempt([&] { dos.rename("LINK\\SUB\\C.TXT", "LINK\\SUB\\B.TXT"); });
    attempt([&] { dos.make_directory("LINK\\DIR"); });
    attempt([&] { dos.remove_directory("LINK\\DIR"); });
    attempt([&] { dos.set_attributes("LINK\\A.TXT", dos::attr::read_only); });
    attempt([&] { dos.set_attributes("FILE.TXT", dos::attr::read_only); });
    attempt([&] { dos.set_attributes("LINK\\A.TXT", dos::attr::archive); });
    attempt([&] { dos.remove("LINK\\MADE.TXT"); });
  }
  stop = true;
  flipper.join();

  EXPECT_EQ(outside_reads, 0);
  EXPECT_EQ(snapshot(away), before);
  EXPECT_NE(read_host("DATA/LOG.TXT").find('+'), std::string::npos);  // the names were used all along
}

TEST_F(LinkRace, WhatIsStartedAndWhereIsWhatWasChecked) {
  // DATA flips between the drive's own folder and a link to one outside; each holds PROG.COM.
  // The file a foreign program is handed and the folder it is to be started in are always the
  // drive's own (the same inodes, whatever names they have by then).
  const fs::path away = outside / "AWAY";
  for (const fs::path& folder : {root / "DATA", away})
    os::write_host_file(folder / "PROG.COM", "#!/bin/sh\n");
  struct stat inside_file {
  }, inside_folder{}, root_folder{};
  ASSERT_EQ(::stat((root / "DATA" / "PROG.COM").c_str(), &inside_file), 0);
  ASSERT_EQ(::stat((root / "DATA").c_str(), &inside_folder), 0);
  ASSERT_EQ(::stat(root.c_str(), &root_folder), 0);
  int started = 0, outside_files = 0, outside_folders = 0;
  dos.set_foreign_runner([&](const dos::ProgramStart& start, const dos::ForeignProgram& program) {
    struct stat file {
    }, folder{};
    os::UniqueFd here = start.dos.current_folder();
    if (!program.file || ::fstat(program.file->get(), &file) != 0 || ::fstat(here.get(), &folder) != 0)
      return 1;
    ++started;
    outside_files += file.st_ino != inside_file.st_ino;
    // Started from the root or from DATA: never from the folder outside.
    outside_folders += folder.st_ino != inside_folder.st_ino && folder.st_ino != root_folder.st_ino;
    return 0;
  });

  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    std::error_code ec;
    while (!stop.load(std::memory_order_relaxed)) {
      fs::create_symlink(away, root / ".flip", ec);
      fs::rename(root / "DATA", root / ".held", ec);
      fs::rename(root / ".flip", root / "DATA", ec);
      std::this_thread::yield();
      fs::remove(root / "DATA", ec);
      fs::rename(root / ".held", root / "DATA", ec);
      std::this_thread::yield();
    }
  });
  auto attempt = [](auto&& f) {
    try {
      f();
    } catch (const dos::Error&) {
    }
  };
  // As above: go on until something was started, however long the flipper holds DATA outside.
  for (int i = 0; i < 500 || (i < 30000 && started == 0); ++i) {
    attempt([&] { dos.exec("DATA\\PROG.COM", ""); });
    attempt([&] {
      dos.change_directory("\\DATA");
      dos.exec("PROG.COM", "");
    });
    attempt([&] { dos.change_directory("\\"); });
  }
  stop = true;
  flipper.join();
  EXPECT_GT(started, 0);
  EXPECT_EQ(outside_files, 0);
  EXPECT_EQ(outside_folders, 0);
}

}  // namespace
