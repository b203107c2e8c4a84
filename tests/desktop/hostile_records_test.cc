// Records and item lists written to do harm: fields that would redirect a command or a line of
// the launch batch file, and item names that DOS takes for devices. Nothing may be launched,
// read from a device or written.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// Every file below the drive with its contents, but for the pictures (nothing here writes them).
std::map<std::string, std::string> drive_files(DesktopRig& rig) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(rig.root_))
    if (e.is_regular_file() && e.path().extension() != ".TLV" && e.path().extension() != ".TLE")
      files[std::filesystem::relative(e.path(), rig.root_).string()] = os::read_host_file(e.path());
  return files;
}

TEST(HostileRecords, AreNeitherLaunchedNorReadFromADevice) {
  enum Outcome { kRefused, kPlfError };
  struct Case {
    const char* what;
    std::string name, type, drive, directory, file;
    int x, y;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"ordinary program, directory redirects", "APP", "DOS", "C:", "X>TOLVA.CFG", "APP", 1, 1, kRefused},
      {"menu level, directory redirects", "SUB", "MENU", "C:", "X>TOLVA.CFG", "", 2, 1, kRefused},
      {"own kind, file name redirects", "TOOL", "TOLVA", "C:", "\\", "DOSBAT>OUT.TXT", 1, 2, kRefused},
      {"bottom right cell, file name pipes", "EIGHT", "DOS", "C:", "\\", "DOSBAT|MORE", 8, 5, kRefused},
      {"drive reads from a file", "APP", "DOS", "C:<TEMP.BAT", "\\", "APP", 1, 1, kRefused},
      {"file name appends", "APP", "DOS", "C:", "\\", "APP >>LOG", 3, 4, kRefused},
      {"console", "CON", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"console in small letters", "con", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"null device with an extension", "Nul.X", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"clock", "CLOCK$", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"serial port", "com1", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"printer port", "LPT3", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
      {"auxiliary", "AUX", "DOS", "C:", "\\", "APP", 1, 1, kPlfError},
  };
  for (const Case& c : cases) {
    DesktopRig rig;
    rig.with_interpreter();
    rig.write("TOLVACGA/DOSBAT.BAT", "echo ran\r\n");
    // A real record file of the device's name: the kernel must not be asked for it at all.
    rig.plf_fields(c.name, {"Hostile", c.type, "I.CGA", c.drive, c.directory, c.file, std::to_string(c.x),
                            std::to_string(c.y), "NONE"});
    rig.item_list({c.name});
    const auto before = drive_files(rig);
    std::string first_row;
    rig.pass_title();
    rig.then([&] { first_row = rig.text_row(1); });
    rig.key("Right", c.x - 1);
    rig.key("Down", c.y - 1);
    rig.key("Enter");
    int beeps = -1;
    rig.then([&] { beeps = rig.beeps(); });
    RunResult r = rig.run();

    EXPECT_EQ(drive_files(rig), before) << c.what;
    EXPECT_EQ(rig.current_directory(), "\\TOLVACGA") << c.what;
    if (c.outcome == kRefused) {
      EXPECT_FALSE(r.ended) << c.what;
      EXPECT_EQ(beeps, 1) << c.what;
    } else {
      EXPECT_TRUE(r.ended) << c.what;
      EXPECT_EQ(first_row, "PLF file: " + c.name + ".PLF contains a mistake or does not exist.") << c.what;
    }
  }
}

}  // namespace
}  // namespace desktop_test
