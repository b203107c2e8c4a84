// The icon catalogue builder over a real kernel and drive: what it lists, in which form, and
// what it does when the catalogue cannot be written.
#include "iconscan/icon_scan.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos/kernel.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr const char* kStub = "C:\\TOLVACGA\\ICONSCAN.EXE";
constexpr const char* kCatalogue = "TOLVACGA/ICONS/ICONS.DAT";

pc::MachineConfig config() {
  pc::MachineConfig c;
  c.virtual_clock = true;
  return c;
}

// Drive C: holding the iconscan stub.
struct ScanDrive : support::MachineFixture {
  ScanDrive() : MachineFixture("tolva-iconscan-", config()) {
    iconscan::register_program(programs);
    write_host("TOLVACGA/ICONSCAN.EXE", "TOLVA-PROGRAM iconscan\r\n");
    dos.set_current_drive('C');
  }
  int run() { return dos.exec(kStub, ""); }
  std::string catalogue() const { return read_host(kCatalogue); }
};

struct IconScan : ScanDrive, ::testing::Test {};

TEST_F(IconScan, ListsEveryMatchingEntryAsTheSearchReportsIt) {
  write_host("TOLVACGA/ICONS/zeta.cga", "1");  // host case: DOS reports it upper case
  write_host("TOLVACGA/ICONS/ALPHA.CGA", "1");
  write_host("TOLVACGA/ICONS/HIDDEN.CGA", "1");
  write_host("TOLVACGA/ICONS/SYSTEM.CGA", "1");
  write_host("TOLVACGA/ICONS/LOCKED.CGA", "1");
  write_host("TOLVACGA/ICONS/SUB.CGA/X.TXT", "1");  // a matching sub-directory
  write_host("TOLVACGA/ICONS/NOTES.TXT", "1");
  write_host("TOLVACGA/ICONS/longiconname.cga", "1");  // no DOS name: not there for DOS
  write_host("TOLVACGA/ICONS/OTHER/INNER.CGA", "1");   // sub-directories are not searched
  dos.set_attributes("\\TOLVACGA\\ICONS\\HIDDEN.CGA", dos::attr::hidden);
  dos.set_attributes("\\TOLVACGA\\ICONS\\SYSTEM.CGA", dos::attr::system);
  dos.set_attributes("\\TOLVACGA\\ICONS\\LOCKED.CGA", dos::attr::read_only);
  // An old catalogue is replaced, not listed (it is no .CGA file).
  write_host(kCatalogue, "OLD.CGA\r\n");

  ASSERT_EQ(run(), 0);
  EXPECT_EQ(catalogue(), "ALPHA.CGA\r\nHIDDEN.CGA\r\nLOCKED.CGA\r\nSUB.CGA\r\nSYSTEM.CGA\r\nZETA.CGA\r\n");
  // The same again while nothing changed.
  const std::string first = catalogue();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(catalogue(), first);
}

TEST_F(IconScan, NoIconsGiveAnEmptyCatalogue) {
  write_host("TOLVACGA/ICONS/README.TXT", "1");
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(std::filesystem::exists(root / kCatalogue));
  EXPECT_EQ(catalogue(), "");
}

TEST_F(IconScan, ThreeHundredIconsAreAllListed) {
  std::string expected;
  for (int i = 1; i <= 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "I%03d.CGA", i);
    write_host(std::string("TOLVACGA/ICONS/") + name, "1");
    expected += std::string(name) + "\r\n";
  }
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(catalogue(), expected);
}

TEST_F(IconScan, ACatalogueThatCannotBeWrittenEndsWithTheErrorNumber) {
  struct Case {
    const char* what;
    bool icons_folder;
    std::function<void(dos::Kernel&)> prepare;
    int exit_code;
  };
  const Case cases[] = {
      {"no icons folder", false, [](dos::Kernel&) {}, int(dos::Err::path_not_found)},
      {"write-protected drive", true, [](dos::Kernel& d) { d.set_drive_read_only('C', true); },
       int(dos::Err::permission_denied)},
      {"disk full part way", true, [](dos::Kernel& d) { d.set_drive_write_limit('C', 15); },
       int(dos::Err::disk_full)},
      {"read-only catalogue", true,
       [](dos::Kernel& d) { d.set_attributes("\\TOLVACGA\\ICONS\\ICONS.DAT", dos::attr::read_only); },
       int(dos::Err::permission_denied)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanDrive t;
    if (c.icons_folder) {
      for (const char* name : {"ONE.CGA", "TWO.CGA", "THREE.CGA"})
        t.write_host(std::string("TOLVACGA/ICONS/") + name, "1");
      t.write_host(kCatalogue, "OLD.CGA\r\n");
    }
    c.prepare(t.dos);
    EXPECT_EQ(t.run(), c.exit_code);
    // The old catalogue stays whole; none appears where there was none.
    if (c.icons_folder) {
      EXPECT_EQ(t.catalogue(), "OLD.CGA\r\n");
      // Nothing half written is left beside it.
      int entries = 0;
      for (const auto& e : std::filesystem::directory_iterator(t.root / "TOLVACGA/ICONS"))
        entries += e.exists();
      EXPECT_EQ(entries, 4);
    } else
      EXPECT_FALSE(std::filesystem::exists(t.root / "TOLVACGA/ICONS"));
    const std::string report = support::text_row(t.machine, 0) + support::text_row(t.machine, 1);
    EXPECT_NE(report.find("Cannot write \\tolvaCGA\\icons\\icons.dat: "), std::string::npos) << report;
    EXPECT_NE(report.find("(" + std::to_string(c.exit_code) + ")"), std::string::npos) << report;
  }
}

// The lines are kept until the close and go to the host then: where the host refuses them only
// then (here its file size limit), the catalogue is still whole or absent.
TEST_F(IconScan, ACatalogueTheHostRefusesAtTheCloseIsWholeOrAbsent) {
  for (int i = 1; i <= 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "I%03d.CGA", i);
    write_host(std::string("TOLVACGA/ICONS/") + name, "1");
  }
  for (bool old_one : {false, true}) {
    SCOPED_TRACE(old_one ? "over an old catalogue" : "no catalogue before");
    if (old_one) write_host(kCatalogue, "OLD.CGA\r\n");
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = 1000;  // 300 lines are 3,600 bytes
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = run();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_NE(code, 0);
    if (old_one)
      EXPECT_EQ(catalogue(), "OLD.CGA\r\n");
    else
      EXPECT_FALSE(std::filesystem::exists(root / kCatalogue));
    // Nothing half written beside the icons.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(root / "TOLVACGA/ICONS")) entries += e.exists();
    EXPECT_EQ(entries, old_one ? 301 : 300);
  }
  // With room, the whole catalogue.
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(catalogue().size(), 300u * 10);
}

}  // namespace
