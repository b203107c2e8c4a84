// tolva import dos over a folder of our own making: which program each sub-folder starts with,
// the links, records and the drive kept in the configuration file, and a repeated import.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/item_list.h"
#include "base/plf.h"
#include "import/dos_folder.h"
#include "platform/dos/kernel.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/machine.h"
#include "tests/import/tolva_run.h"

namespace fs = std::filesystem;

namespace {

// The folder name goes to pick_main_program along with the file names, so the same names can give
// another answer in another folder. Where two programs fit equally well, as TWINSA and TWINSB do,
// the expected answer is no pick at all rather than the first one.
TEST(DosFolder, TheMainProgramIsPickedByExactNamesClosestToTheFolder) {
  struct Case {
    const char* folder;
    std::vector<std::string> names;
    // std::nullopt is an expected result here: no program is to be picked.
    std::optional<std::string> main, setup;
  };
  // PRINCE fixes the order between equal stems: the COM file wins over the EXE and the BAT. In
  // KEEN4 the longer KEEN4E.EXE wins because it starts with the whole folder name, which KEEN.EXE
  // does not. A lone program that is no setup, such as GO.BAT, is taken whatever its name.
  const Case cases[] = {
      {"KEEN", {"KEEN.EXE"}, "KEEN.EXE", std::nullopt},
      {"DOOM", {"DOOM.EXE", "DOS4GW.EXE", "SETSOUND.EXE", "SETUP.EXE"}, "DOOM.EXE", "SETUP.EXE"},
      {"WOLF3D", {"WOLF3D.EXE", "INSTALL.EXE", "UNIVBE.EXE"}, "WOLF3D.EXE", "INSTALL.EXE"},
      // A setup program is never the main one, whatever it is called beside.
      {"SOUND", {"SOUND.BAT", "SOUNDX.EXE"}, "SOUNDX.EXE", "SOUND.BAT"},
      {"SETUPS", {"SETUP.EXE", "CONFIG.EXE"}, std::nullopt, std::nullopt},
      // Exact names, not substrings: SETUPMAN is a program of its own.
      {"MANAGER", {"SETUPMAN.EXE", "INTRO.EXE"}, "SETUPMAN.EXE", std::nullopt},
      {"PRINCE", {"PRINCE.BAT", "PRINCE.EXE", "PRINCE.COM"}, "PRINCE.COM", std::nullopt},
      {"KEEN4", {"KEEN4E.EXE", "KEEN.EXE"}, "KEEN4E.EXE", std::nullopt},
      {"GAMES", {"ALPHA.EXE", "BETA.EXE"}, std::nullopt, std::nullopt},
      {"TWINS", {"TWINSA.EXE", "TWINSB.EXE"}, std::nullopt, std::nullopt},
      {"DOCS", {"README.TXT", "PKUNZIP.EXE"}, std::nullopt, std::nullopt},
      {"ONLYBAT", {"GO.BAT"}, "GO.BAT", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(import::pick_main_program(c.names, c.folder), c.main);
    // The setup picker is asked only when a main program is expected. SETUPS holds two setup names
    // but no main program, so its setup column stays empty without a call.
    EXPECT_EQ(c.main ? import::pick_setup_program(c.names) : std::nullopt, c.setup);
  }
}

using import_test::Outcome;

// Gives each test a temporary folder with the games to import, a copy of the built installation
// that serves as drive C:, and the path of a configuration file that does not exist yet. A test
// that needs earlier settings writes that file before its first import.
class DosImport : public ::testing::Test {
 protected:
  DosImport() : dir_("tolva-dosimport-") {
    games = dir_.path() / "games";
    c = dir_.path() / "c";
    config = dir_.path() / "config" / "tolva" / "tolva.toml";
    fs::copy(fs::path(TOLVA_BUILD_DIR) / "install-tree", c, fs::copy_options::recursive);
    // The length is given because the fourth byte is zero; built from the literal alone, the
    // string would end after three bytes.
    const std::string mz("MZ\x90\x00", 4);
    // DOOM has SETSOUND.EXE but no SETUP.EXE here, unlike the table above, so its setup link must
    // fall back to the sound program. The folder with spaces in its name is there to be skipped.
    for (const char* f : {"KEEN/KEEN.EXE", "KEEN/SETUP.EXE", "DOOM/DOOM.EXE", "DOOM/DOS4GW.EXE",
                          "DOOM/SETSOUND.EXE", "DISCS/GAME.EXE", "Long folder name/GAME.EXE"})
      os::write_host_file(games / f, mz);
    os::write_host_file(games / "BATONLY/GO.BAT", "@echo off\r\n");
    // The images are empty, as the test looks only at how their names reach the link.
    os::write_host_file(games / "DISCS/DISC1.ISO", "");
    os::write_host_file(games / "DISCS/DISC2.ISO", "");
    os::write_host_file(games / "EMPTY/README.TXT", "");
    // An icon of the program's own: 16 colours and a mask, lit in its top-left corner.
    fs::copy_file(fs::path(TOLVA_FIXTURES) / "import/tool.ico", games / "KEEN/KEEN.ICO");
  }

  // HOME and XDG_CONFIG_HOME point into the temporary folder, so the import reads and writes the
  // test's configuration and not that of whoever runs the tests. The extra arguments go last,
  // after --root.
  Outcome run_import(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {
        std::string(TOLVA_BUILD_DIR) + "/tolva", "import", "dos", games.string(), "--root", c.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return import_test::run_tolva(
        argv,
        {"HOME=" + dir_.path().string(), "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
         "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
        dir_.path() / "output.txt");
  }

  // Snapshot of the whole temporary folder, so a comparison covers the games and the configuration
  // as well as drive C:. output.txt is left out because it is passed to every import and would
  // differ between runs. Folders without files leave no trace in the map.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file() && e.path().filename() != "output.txt")
        t[fs::relative(e.path(), dir_.path()).string()] = os::read_host_file(e.path());
    return t;
  }

  // The level's records by description.
  std::map<std::string, base::PlfRecord> level(const std::string& folder) {
    // The machine and kernel are built anew on each call, so the records come from the disk as it
    // stands at that moment.
    pc::Machine machine;
    dos::ProgramTable programs;
    dos::Kernel dos{machine, programs};
    dos.map_drive('C', c);
    std::map<std::string, base::PlfRecord> out;
    base::ItemList l = base::read_item_list(dos, folder + "\\TOLVAFLS.DAT");
    // Entries of an item list count from 1, so the loop includes loaded().
    for (int k = 1; k <= l.loaded(); ++k) {
      base::PlfRecord r = base::read_plf_v2(dos, base::plf_path(l.entry(k)));
      out[r.description] = r;
    }
    return out;
  }

  os::TempDir dir_;
  fs::path games, c, config;
};

TEST_F(DosImport, EachFolderBecomesADosLinkOnALevelAndTheFolderADriveOfTheConfiguration) {
  // D: is already taken, which forces the import on to E:. The comment line and the machine
  // setting are there to show that the rest of the file survives byte for byte; the new drive goes
  // directly under the [drives] heading.
  os::write_host_file(
      config, "# mine\nmachine = \"cga\"\n\n[drives]\nD = \"" + (dir_.path() / "c").string() + "\"\n");
  Outcome r = run_import();
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Drive E: is " + fs::canonical(games).string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("No program picked in EMPTY"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Skipped Long folder name: not a DOS name"), std::string::npos) << r.output;
  // Added to the file as it stood.
  EXPECT_EQ(os::read_host_file(config), "# mine\nmachine = \"cga\"\n\n[drives]\nE = \"" +
                                            fs::canonical(games).string() + "\"\nD = \"" +
                                            (dir_.path() / "c").string() + "\"\n");

  // The link folder carries the drive letter, and a setup link is the folder's name with SU added.
  // BATONLY.EXE shows that a link is named .EXE even when it starts a batch file. EMPTY has no
  // program to start, so it gets a real batch file that changes to the folder, lists it and opens
  // a command prompt.
  const std::map<std::string, std::string> links = {
      {"KEEN.EXE", "TOLVA-DOSBOX E:\\KEEN\\KEEN.EXE\r\n"},
      {"KEENSU.EXE", "TOLVA-DOSBOX E:\\KEEN\\SETUP.EXE\r\n"},
      {"DOOM.EXE", "TOLVA-DOSBOX E:\\DOOM\\DOOM.EXE\r\n"},
      {"DOOMSU.EXE", "TOLVA-DOSBOX E:\\DOOM\\SETSOUND.EXE\r\n"},
      {"BATONLY.EXE", "TOLVA-DOSBOX E:\\BATONLY\\GO.BAT\r\n"},
      {"DISCS.EXE",
       "TOLVA-DOSBOX E:\\DISCS\\GAME.EXE\r\nimgmount=F E:\\DISCS\\DISC1.ISO E:\\DISCS\\DISC2.ISO\r\n"},
      {"EMPTY.BAT",
       "@echo off\r\nE:\r\ncd \\EMPTY\r\ndir /w\r\necho Type a program's name to run it, EXIT to go "
       "back.\r\ncommand\r\n"},
  };
  for (const auto& [name, bytes] : links) EXPECT_EQ(os::read_host_file(c / "DOSLNK_E" / name), bytes) << name;
  auto items = level("\\DOSMNU_E");
  for (const char* d : {"KEEN", "Setup KEEN", "DOOM", "Setup DOOM", "BATONLY", "DISCS", "EMPTY", "Back"})
    EXPECT_TRUE(items.contains(d)) << d;
  EXPECT_EQ(items["KEEN"].program_type, "DOS");
  EXPECT_EQ(items["KEEN"].directory, "\\DOSLNK_E");
  EXPECT_EQ(items["KEEN"].file_name, "KEEN");
  EXPECT_TRUE(level("\\TOLVACGA").contains("DOS programs (E:)"));
  // The program's own icon, its top-left corner lit: column 0..49, row 0..19.
  std::string keen = os::read_host_file(c / "TOLVACGA/ICONS/KEEN.CGA");
  // The icon file is text; only its 0 and 1 characters are pixels, and 50 columns of 20 rows make
  // 1000 of them.
  std::vector<bool> white;
  for (char ch : keen)
    if (ch == '0' || ch == '1') white.push_back(ch == '1');
  // This must stop the test on failure, because the lookup below indexes without a bounds check.
  ASSERT_EQ(white.size(), 1000u);
  // Pixels are stored column by column: column 8, row 3 is at 8 * 20 + 3 = 163.
  auto at = [&](int column, int row) { return bool(white[size_t(column * 20 + row)]); };
  // The lit corner is about 16 columns by 10 rows, so 130 to 190 white pixels pass; the margin
  // leaves room for scaling. The points below then check that the light is in the corner and not
  // to its right or beneath it.
  EXPECT_NEAR(std::count(white.begin(), white.end(), true), 16 * 10, 30);
  EXPECT_TRUE(at(8, 3) && at(15, 8));
  EXPECT_FALSE(at(8, 15) || at(40, 3) || at(30, 15));
}

TEST_F(DosImport, AnImportAgainKeepsWhatTheUserChangedAndADryRunWritesNothing) {
  ASSERT_EQ(run_import().code, 0);
  Outcome again = run_import();
  ASSERT_EQ(again.code, 0) << again.output;
  EXPECT_NE(again.output.find("0 files written, 0 removed"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("Drive D: is "), std::string::npos) << again.output;
  // The first import had no configuration to start from and took D:. The second must find the
  // folder already mapped and reuse that letter.
  EXPECT_EQ(os::read_host_file(config).find("E ="), std::string::npos) << "one drive for one folder";

  std::string record = os::read_host_file(c / "TOLVACGA/PLF/KEEN.PLF");
  // The six characters replaced are KEEN with its two quotes. If the record lacked them, find
  // would return npos and replace would throw, ending the test here.
  record.replace(record.find("\"KEEN\""), 6, "\"My Keen\"");
  os::write_host_file(c / "TOLVACGA/PLF/KEEN.PLF", record);
  os::write_host_file(c / "DOSLNK_D/DOOM.EXE", "TOLVA-DOSBOX D:\\DOOM\\DOOM.EXE\r\ncycles=fixed 20000\r\n");
  fs::remove_all(games / "BATONLY");
  // Taken after the edits and the removal above, so any difference later comes from the dry run
  // alone.
  const auto before = tree();
  Outcome dry = run_import({"--dry-run"});
  ASSERT_EQ(dry.code, 0) << dry.output;
  EXPECT_NE(dry.output.find("keep C:\\TOLVACGA\\PLF\\KEEN.PLF as the user changed it"), std::string::npos)
      << dry.output;
  EXPECT_NE(dry.output.find("remove C:\\DOSLNK_D\\BATONLY.EXE"), std::string::npos) << dry.output;
  EXPECT_EQ(tree(), before);

  // The same import for real: both edited files must stay byte for byte, while the untouched link
  // of the deleted folder goes.
  ASSERT_EQ(run_import().code, 0);
  EXPECT_EQ(os::read_host_file(c / "TOLVACGA/PLF/KEEN.PLF"), record);
  EXPECT_EQ(os::read_host_file(c / "DOSLNK_D/DOOM.EXE"),
            "TOLVA-DOSBOX D:\\DOOM\\DOOM.EXE\r\ncycles=fixed 20000\r\n");
  EXPECT_FALSE(fs::exists(c / "DOSLNK_D/BATONLY.EXE"));
  // The record is reached through the level's item list, so this also shows that the renamed item
  // is still listed.
  EXPECT_TRUE(level("\\DOSMNU_D").contains("My Keen"));
}

TEST_F(DosImport, AnImportedProgramRunsFromTheMenuThroughItsDosLink) {
  ASSERT_EQ(run_import().code, 0);
  fs::path record = dir_.path() / "record.txt";
  // Stands in for DOSBox: it copies the file named by its second argument, the configuration tolva
  // wrote for it, to record.txt and exits at once.
  os::write_host_file(dir_.path() / "fake-dosbox", "#!/bin/sh\ncat \"$2\" > '" + record.string() + "'\n");
  fs::permissions(dir_.path() / "fake-dosbox", fs::perms::owner_all);
  auto cell = [](const base::PlfRecord& r) {
    return std::pair(std::atoi(r.position_x.c_str()), std::atoi(r.position_y.c_str()));
  };
  // Moves right and down only, which is enough because both calls start from cell (1, 1). Going to
  // (3, 2) gives Right 2, then Down 1; an axis that needs no step gets no line.
  auto keys = [](std::pair<int, int> from, std::pair<int, int> to) {
    std::string out;
    if (to.first > from.first) out += "key Right " + std::to_string(to.first - from.first) + "\n";
    if (to.second > from.second) out += "key Down " + std::to_string(to.second - from.second) + "\n";
    return out;
  };
  auto top = cell(level("\\TOLVACGA")["DOS programs (D:)"]);
  auto keen = cell(level("\\DOSMNU_D")["KEEN"]);
  // The first Enter opens the level of DOS programs, where the selection starts again at (1, 1).
  // The caption is checked before the second Enter so that a wrong cell fails there and not as a
  // puzzling launch.
  std::string script =
      "idle\nidle\n" + keys({1, 1}, top) + "key Enter\nidle\n" + keys({1, 1}, keen) +
      "expect-text 23 20 KEEN\nkey Enter\nwait-text 23 20 DOS prompt (type EXIT to return) 30s\n";
  os::write_host_file(dir_.path() / "launch.tolva", script);
  // XDG_CONFIG_HOME is the same as for the import, which wrote the entry for drive D: there.
  Outcome r = import_test::run_tolva(
      {std::string(TOLVA_BUILD_DIR) + "/tolva", "--headless", "--root", c.string(), "--dosbox",
       (dir_.path() / "fake-dosbox").string(), "--script", (dir_.path() / "launch.tolva").string()},
      {"HOME=" + dir_.path().string(), "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
       "PATH=/usr/bin:/bin"},
      dir_.path() / "output.txt");
  EXPECT_EQ(r.code, 0) << r.output;
  std::string conf = os::read_host_file(record);
  // The program must start from its own folder: first the drive, then the directory, then the full
  // path, each on a CRLF line.
  EXPECT_NE(conf.find("\r\nD:\r\ncd \\KEEN\r\nD:\\KEEN\\KEEN.EXE\r\n"), std::string::npos) << conf;
}

}  // namespace
