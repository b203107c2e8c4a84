// The import of desktop entries, run as tolva-import runs for a user, over a fixture of our own
// entries and icons (never the host's), then read back with base/ and started on the machine.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "base/icon_file.h"
#include "base/item_list.h"
#include "base/plf.h"
#include "import/apps_import.h"
#include "import/writer.h"
#include "platform/dos/kernel.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/machine.h"
#include "tests/import/tolva_run.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;  // relative path -> bytes

Tree read_tree(const fs::path& root) {
  Tree t;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = os::read_host_file(e.path());
  return t;
}

// A white shape drawn by us into a PNG: rows [top, bottom) of a transparent square.
void write_bar_png(const fs::path& file, int size, int top, int bottom) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  gdk_pixbuf_fill(p, 0x00000000);
  guchar* px = gdk_pixbuf_get_pixels(p);
  int stride = gdk_pixbuf_get_rowstride(p);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < size; ++x) std::fill_n(px + y * stride + x * 4, 4, guchar(255));
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(gdk_pixbuf_save(p, file.c_str(), "png", nullptr, nullptr));
  g_object_unref(p);
}

// An icon file read back: column 0..49, row 0..19.
struct Icon {
  std::vector<bool> white;
  bool at(int column, int row) const { return white.at(size_t(column * 20 + row)); }
  int lit() const { return int(std::count(white.begin(), white.end(), true)); }
};
Icon icon_file(const fs::path& file) {
  Icon icon;
  std::string text = os::read_host_file(file);
  for (char ch : text)
    if (ch == '0' || ch == '1') icon.white.push_back(ch == '1');
  EXPECT_EQ(icon.white.size(), 1000u) << file;
  icon.white.resize(1000);
  return icon;
}

using import_test::Outcome;

class Import : public ::testing::Test {
 protected:
  Import() : dir_("tolva-import-") {
    fx = dir_.path() / "fx";
    c = dir_.path() / "c";
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TOLVA_FIXTURES) / "import")) {
      fs::path to = fx / fs::relative(e.path(), fs::path(TOLVA_FIXTURES) / "import");
      if (e.is_directory()) {
        fs::create_directories(to);
      } else {
        std::string bytes = os::read_host_file(e.path());
        for (size_t at; (at = bytes.find("@FIXTURE@")) != std::string::npos;)
          bytes.replace(at, 9, fx.string());
        os::write_host_file(to, bytes);
        fs::permissions(to, fs::status(e.path()).permissions());
      }
    }
    write_bar_png(fx / "bar.png", 48, 16, 32);
    // The user's own hicolor folder, without an index.theme.
    write_bar_png(fx / "home/icons/hicolor/32x32/apps/userpic.png", 32, 0, 11);
    fs::copy(fs::path(TOLVA_BUILD_DIR) / "install-tree", c, fs::copy_options::recursive);
    fs::create_directories(dir_.path() / "home");
    fs::create_directories(dir_.path() / "config");
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = {
        "HOME=" + (dir_.path() / "home").string(),
        "XDG_DATA_HOME=" + (fx / "home").string(),
        "XDG_DATA_DIRS=" + (fx / "system").string(),
        "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
        "PATH=" + (fx / "bin").string() + ":/usr/bin:/bin",
        "LANG=C.UTF-8",
    };
    return env;
  }

  Outcome run(std::vector<std::string> argv) {
    return import_test::run_tolva(std::move(argv), environment(), dir_.path() / "output.txt");
  }
  Outcome run_import(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {std::string(TOLVA_BUILD_DIR) + "/tolva", "import", "apps", "--root",
                                     c.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return run(argv);
  }

  // The drive as the system's programs read it.
  struct Reader {
    pc::Machine machine;
    dos::ProgramTable programs;
    dos::Kernel dos{machine, programs};
    explicit Reader(const fs::path& root) { dos.map_drive('C', root); }
    base::ItemList list(const std::string& folder) {
      return base::read_item_list(dos, folder + "\\TOLVAFLS.DAT");
    }
    base::PlfRecord plf(const std::string& name) { return base::read_plf_v2(dos, base::plf_path(name)); }
    // The records of a level by description.
    std::map<std::string, std::pair<std::string, base::PlfRecord>> level(const std::string& folder) {
      std::map<std::string, std::pair<std::string, base::PlfRecord>> out;
      base::ItemList l = list(folder);
      for (int k = 1; k <= l.loaded(); ++k) out[plf(l.entry(k)).description] = {l.entry(k), plf(l.entry(k))};
      return out;
    }
  };

  os::TempDir dir_;
  fs::path fx, c;
};

TEST_F(Import, EntriesBecomeRecordsLinksIconsAndLevels) {
  const Tree before = read_tree(c);
  Outcome r = run_import();
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Skipped: 2 hidden, 2 not shown here, 2 program missing"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("C:\\APPMENU  Applications: 5 items"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("C:\\APPMENU\\OFFICE  Office: 2 items"), std::string::npos) << r.output;

  Reader drive(c);
  // The top level keeps its own items and gains the one MENU item, in a free cell.
  base::ItemList top = drive.list("\\TOLVACGA");
  ASSERT_EQ(top.loaded(), base::read_item_list(drive.dos, "\\TOLVACGA\\TOLVAFLS.DAT").loaded());
  auto top_items = drive.level("\\TOLVACGA");
  ASSERT_TRUE(top_items.contains("Applications"));
  const base::PlfRecord& apps = top_items["Applications"].second;
  EXPECT_EQ(apps.program_type, "MENU");
  EXPECT_EQ(apps.directory, "\\APPMENU");
  for (const auto& [description, item] : top_items)
    if (description != "Applications") {
      EXPECT_FALSE(item.second.position_x == apps.position_x && item.second.position_y == apps.position_y)
          << description;
    }

  auto categories = drive.level("\\APPMENU");
  std::vector<std::string> shown;
  for (const auto& [description, item] : categories) shown.push_back(description);
  EXPECT_EQ(categories["Programming"].second.position_x + categories["Programming"].second.position_y, "11");
  EXPECT_EQ(categories["Games"].second.directory, "\\APPMENU\\GAMES");
  EXPECT_EQ(categories["Back"].second.directory, "\\TOLVACGA");
  EXPECT_EQ(categories["Back"].second.position_x + categories["Back"].second.position_y, "25");
  // The cells the desktop reserves hold the top level's own items.
  for (const char* reserved :
       {"Leave the desktop for DOS", "PLF editor: describe an item", "Screen updater: rebuild this menu"})
    EXPECT_TRUE(categories.contains(reserved)) << reserved;

  auto office = drive.level("\\APPMENU\\OFFICE");
  ASSERT_TRUE(office.contains("Notebook one") && office.contains("Notebook two"));
  EXPECT_EQ(office["Notebook one"].first, "NOTEBOOK");
  EXPECT_EQ(office["Notebook two"].first, "NOTEBOO2");
  EXPECT_EQ(office["Back"].second.directory, "\\APPMENU");
  EXPECT_EQ(office["Notebook one"].second.position_x + office["Notebook one"].second.position_y, "11");
  EXPECT_EQ(office["Notebook two"].second.position_x + office["Notebook two"].second.position_y, "21");

  auto utilities = drive.level("\\APPMENU\\UTILITY");
  ASSERT_TRUE(utilities.contains("Calc (mine)")) << "the user's copy replaces the system's entry";
  EXPECT_TRUE(drive.level("\\APPMENU\\GAMES").contains("Chess in a sub-folder"));
  // Code page 437 where it has the character, a stand-in where it has none, cut to 33.
  auto graphics = drive.level("\\APPMENU\\GRAPHICS");
  ASSERT_EQ(graphics.size(), 5u);
  std::string viewer;
  for (const auto& [description, item] : graphics)
    if (description.starts_with("Viewer")) viewer = description;
  EXPECT_EQ(viewer, "Viewer ? \xae\x81n\x8b\x63ode\xaf 'name' that is");
  EXPECT_EQ(viewer.size(), 33u);

  // The links: a terminal program's link runs it directly, with exactly its words.
  auto development = drive.level("\\APPMENU\\DEVELOP");
  const base::PlfRecord& args = development["Arguments: exact words"].second;
  EXPECT_EQ(args.directory, "\\HOSTAPPS");
  EXPECT_EQ(args.file_name, "ARGS");
  EXPECT_EQ(args.icon_name, "ARGS.CGA");
  EXPECT_EQ(os::read_host_file(c / "HOSTAPPS/ARGS.EXE"),
            "TOLVA-HOST env -C " + (fx / "work").string() +
                " -- tolva-fixture-args 'two words' 100% '--name=Arguments: exact words' 'single q' "
                "C:\\dos\\path\r\n");
  // A graphical one says on the text screen that it has a window of its own.
  const base::PlfRecord& notebook = office["Notebook one"].second;
  EXPECT_EQ(notebook.file_name, "NOTEBOOK.BAT");
  EXPECT_EQ(os::read_host_file(c / "HOSTAPPS/NOTEBOOK.BAT"),
            "@echo off\r\necho Notebook one runs in its own window.\r\nNOTEBOOK.EXE\r\n");

  // Icons: every item has one; the bar (an absolute path) is a bar, the missing one is ours.
  for (const char* level : {"\\APPMENU\\DEVELOP", "\\APPMENU\\GAMES", "\\APPMENU\\GRAPHICS",
                            "\\APPMENU\\OFFICE", "\\APPMENU\\UTILITY"})
    for (const auto& [description, item] : drive.level(level))
      EXPECT_TRUE(fs::exists(c / "TOLVACGA/ICONS" / item.second.icon_name)) << description;
  // The bar across the middle third of its square: rows 7 to 12 lit across the 48 columns.
  Icon bar = icon_file(c / "TOLVACGA/ICONS/ARGS.CGA");
  EXPECT_NEAR(bar.lit(), 48 * 20 / 3, 48);
  EXPECT_TRUE(bar.at(1, 9) && bar.at(48, 9) && bar.at(24, 10));
  EXPECT_FALSE(bar.at(24, 2) || bar.at(24, 17) || bar.at(0, 10) || bar.at(49, 10));
  // The disc (SVG) fills most of its square, so it is inverted: a black disc (48 by 20 at
  // the screen's aspect) with white corners.
  Icon disc = icon_file(c / "TOLVACGA/ICONS" /
                        (graphics.begin()->first.starts_with("Viewer")
                             ? graphics.begin()->second.second.icon_name
                             : std::prev(graphics.end())->second.second.icon_name));
  EXPECT_NEAR(disc.lit(), 48 * 20 - 754, 40);
  EXPECT_FALSE(disc.at(24, 10) || disc.at(5, 10) || disc.at(44, 10) || disc.at(24, 1));
  EXPECT_TRUE(disc.at(1, 0) && disc.at(48, 19));
  // An entry whose icon is nowhere gets the import's own.
  EXPECT_EQ(os::read_host_file(c / "TOLVACGA/ICONS/NOTEBOO2.CGA"),
            base::icon_file_text(import::fallback_icon("Notebook two")));
  // The user's own hicolor folder without an index.theme: a bar across the top third.
  Icon userpic = icon_file(c / "TOLVACGA/ICONS" /
                           drive.level("\\APPMENU\\GAMES")["Chess in a sub-folder"].second.icon_name);
  EXPECT_NEAR(userpic.lit(), 48 * 20 / 3, 60);
  EXPECT_TRUE(userpic.at(24, 2));
  EXPECT_FALSE(userpic.at(24, 16));
  // An ICO (16 colours and a mask, rows stored bottom up): lit in its top-left corner only.
  Icon ico = icon_file(c / "TOLVACGA/ICONS" / utilities["Tool with an ICO icon"].second.icon_name);
  EXPECT_NEAR(ico.lit(), 16 * 10, 30);
  EXPECT_TRUE(ico.at(8, 3) && ico.at(15, 8));
  EXPECT_FALSE(ico.at(8, 15) || ico.at(40, 3) || ico.at(30, 15));
  std::string catalogue = os::read_host_file(c / "TOLVACGA/ICONS/ICONS.DAT");
  EXPECT_NE(catalogue.find("ARGS.CGA\r\n"), std::string::npos) << "iconscan renewed the catalogue";
  // Every level has its menu screen.
  for (const char* level : {"APPMENU", "APPMENU/DEVELOP", "APPMENU/GAMES", "APPMENU/GRAPHICS",
                            "APPMENU/OFFICE", "APPMENU/UTILITY"})
    EXPECT_EQ(fs::file_size(c / level / "TLVSCR.TLV"), 16391u) << level;
  EXPECT_FALSE(fs::exists(c / "TOLVACGA/IMPSTAGE"));

  // Nothing of the user's changed but the top level's list and picture and the catalogue.
  const Tree after = read_tree(c);
  for (const auto& [path, bytes] : before)
    if (path != "TOLVACGA/TOLVAFLS.DAT" && path != "TOLVACGA/TLVSCR.TLV" &&
        path != "TOLVACGA/ICONS/ICONS.DAT") {
      EXPECT_EQ(after.at(path), bytes) << path;
    }

  // A second import with the same entries changes no byte.
  Outcome again = run_import();
  ASSERT_EQ(again.code, 0) << again.output;
  EXPECT_EQ(read_tree(c), after);
}

TEST_F(Import, AnImportedItemRunsThroughTheLaunchCycle) {
  ASSERT_EQ(run_import().code, 0);
  Reader drive(c);
  base::PlfRecord apps = drive.level("\\TOLVACGA")["Applications"].second;
  int x = std::atoi(apps.position_x.c_str()), y = std::atoi(apps.position_y.c_str());
  std::string script = "idle\nidle\n";
  if (x > 1) script += "key Right " + std::to_string(x - 1) + "\n";
  if (y > 1) script += "key Down " + std::to_string(y - 1) + "\n";
  script +=
      "key Enter\nidle\nexpect-text 23 20 Programming\nkey Enter\nidle\n"
      "expect-text 23 20 Arguments: exact words\nkey Enter\n"
      "wait-text 23 20 DOS prompt (type EXIT to return) 60s\n";
  os::write_host_file(dir_.path() / "launch.tolva", script);
  Outcome r = run({std::string(TOLVA_BUILD_DIR) + "/tolva", "--headless", "--root", c.string(), "--script",
                   (dir_.path() / "launch.tolva").string()});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(os::read_host_file(fx / "work/args.txt"),
            "two words\n100%\n--name=Arguments: exact words\nsingle q\nC:\\dos\\path\n");
}

TEST_F(Import, ChangedAndRemovedEntriesUpdateTheirItemsOnly) {
  ASSERT_EQ(run_import().code, 0);
  const std::string chess = Reader(c).level("\\APPMENU\\GAMES")["Chess in a sub-folder"].first;
  ASSERT_FALSE(chess.empty());
  for (const std::string& f :
       {"TOLVACGA/PLF/" + chess + ".PLF", "TOLVACGA/ICONS/" + chess + ".CGA", "HOSTAPPS/" + chess + ".EXE"})
    ASSERT_TRUE(fs::exists(c / f)) << f;
  // The user's own record and a level of theirs, made after the import.
  os::write_host_file(c / "TOLVACGA/PLF/MINE.PLF",
                      "\"Mine\",\"DOS\",\"\",\"C:\",\"\\\",\"X\",\"3\",\"3\",\"NONE\"\r\n");
  os::write_host_file(fx / "system/applications/org.example.Notebook.desktop",
                      "[Desktop Entry]\nType=Application\nName=Notebook renamed\nExec=tolva-fixture-args nb\n"
                      "Categories=Office;\n");
  fs::remove(fx / "system/applications/games/chess.desktop");
  Outcome r = run_import();
  ASSERT_EQ(r.code, 0) << r.output;
  Reader drive(c);
  auto office = drive.level("\\APPMENU\\OFFICE");
  ASSERT_TRUE(office.contains("Notebook renamed"));
  EXPECT_EQ(office["Notebook renamed"].first, "NOTEBOOK") << "the same name for the same entry";
  EXPECT_FALSE(fs::exists(c / "APPMENU/GAMES")) << "a level left empty goes";
  for (const std::string& f :
       {"TOLVACGA/PLF/" + chess + ".PLF", "TOLVACGA/ICONS/" + chess + ".CGA", "HOSTAPPS/" + chess + ".EXE"})
    EXPECT_FALSE(fs::exists(c / f)) << f;
  EXPECT_FALSE(drive.level("\\APPMENU").contains("Games"));
  EXPECT_EQ(os::read_host_file(c / "TOLVACGA/ICONS/ICONS.DAT").find(chess + ".CGA"), std::string::npos);
  EXPECT_TRUE(fs::exists(c / "TOLVACGA/PLF/MINE.PLF"));
}

TEST_F(Import, DryRunWritesNothingAndABadDriveIsRefused) {
  const Tree before = read_tree(c);
  Outcome dry = run_import({"--dry-run"});
  ASSERT_EQ(dry.code, 0) << dry.output;
  EXPECT_NE(dry.output.find("make C:\\HOSTAPPS\\ARGS.EXE"), std::string::npos) << dry.output;
  EXPECT_NE(dry.output.find("assemble the menu screen of C:\\APPMENU\\OFFICE"), std::string::npos)
      << dry.output;
  EXPECT_EQ(read_tree(c), before);

  // A level of the user's own where the import's would go stays as it is.
  os::write_host_file(c / "APPMENU/TOLVAFLS.DAT", " 0 \r\n");
  Outcome mine = run_import();
  EXPECT_EQ(mine.code, 1);
  EXPECT_NE(mine.output.find("C:\\APPMENU\\TOLVAFLS.DAT is an item list of your own"), std::string::npos)
      << mine.output;
  fs::remove_all(c / "APPMENU");
  EXPECT_EQ(read_tree(c), before);

  fs::create_directories(dir_.path() / "empty");
  Outcome bad = run({std::string(TOLVA_BUILD_DIR) + "/tolva", "import", "apps", "--root",
                     (dir_.path() / "empty").string()});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("is not an installation of the Tolva Desktop"), std::string::npos) << bad.output;
  EXPECT_TRUE(fs::is_empty(dir_.path() / "empty"));
  Outcome usage = run({std::string(TOLVA_BUILD_DIR) + "/tolva", "import", "everything"});
  EXPECT_EQ(usage.code, 2);
}

// A failure part way (here the machine that assembles the screens cannot run) leaves the levels
// in force as they were, and no staging folder.
TEST_F(Import, AFailurePartWayLeavesTheOldLevels) {
  ASSERT_EQ(run_import().code, 0);
  const Tree before = read_tree(c);
  import::Collection collection;
  collection.made_list = "\\TOLVACGA\\APPS.LST";
  collection.links_folder = "\\HOSTAPPS";
  collection.menu_folder = "\\APPMENU";
  collection.top_id = "apps";
  collection.top_title = "Applications";
  collection.categories = {{"Office", "Office", "OFFICE", {}}};
  import::Item item;
  item.id = "new.desktop";
  item.name_hint = "new";
  item.description = "New";
  item.category = "Office";
  item.link = "TOLVA-HOST true\r\n";
  collection.items.push_back(item);
  import::WriteOptions options;
  options.tolva = "/bin/false";
  EXPECT_THROW(import::write_collection(c, collection, options), std::runtime_error);
  const Tree after = read_tree(c);
  for (const char* level : {"APPMENU/TOLVAFLS.DAT", "APPMENU/TLVSCR.TLV", "APPMENU/OFFICE/TOLVAFLS.DAT",
                            "APPMENU/OFFICE/TLVSCR.TLV", "TOLVACGA/TOLVAFLS.DAT", "TOLVACGA/TLVSCR.TLV"})
    EXPECT_EQ(after.at(level), before.at(level)) << level;
  EXPECT_FALSE(fs::exists(c / "TOLVACGA/IMPSTAGE"));
  // The next import that succeeds puts everything right.
  ASSERT_EQ(run_import().code, 0);
  EXPECT_EQ(read_tree(c), before);
}

// A level holds 36 programs; More at (7, 5) leads on to the next page.
TEST_F(Import, AFullLevelGoesOnOnAFurtherPage) {
  import::Collection collection;
  collection.made_list = "\\TOLVACGA\\APPS.LST";
  collection.links_folder = "\\HOSTAPPS";
  collection.menu_folder = "\\APPMENU";
  collection.top_id = "apps";
  collection.top_title = "Applications";
  collection.categories = {{"Game", "Games", "GAMES", {}}};
  for (int k = 0; k < 40; ++k) {
    import::Item item;
    item.id = "game" + std::to_string(k) + ".desktop";
    item.name_hint = "game" + std::to_string(k);
    item.description = "Game " + std::to_string(k);
    item.category = "Game";
    item.link = "TOLVA-HOST true\r\n";
    collection.items.push_back(item);
  }
  import::WriteOptions options;
  options.tolva = std::string(TOLVA_BUILD_DIR) + "/tolva";
  import::Report report = import::write_collection(c, collection, options);
  Reader drive(c);
  auto first = drive.level("\\APPMENU\\GAMES");
  auto second = drive.level("\\APPMENU\\GAMES2");
  EXPECT_EQ(first.size(), 36u + 5u);  // the programs, More, Back and the three reserved cells
  EXPECT_EQ(first["Game 35"].second.position_x + first["Game 35"].second.position_y, "94");
  EXPECT_EQ(first["More of Games"].second.directory, "\\APPMENU\\GAMES2");
  EXPECT_EQ(first["More of Games"].second.position_x + first["More of Games"].second.position_y, "75");
  EXPECT_EQ(second["Game 36"].second.position_x + second["Game 36"].second.position_y, "11");
  EXPECT_EQ(second.size(), 4u + 4u);
  EXPECT_FALSE(second.contains("More of Games"));
  EXPECT_EQ(second["Back"].second.directory, "\\APPMENU");
  EXPECT_EQ(os::read_host_file(c / "APPMENU/GAMES2/TLVSCR.TLV").size(), 16391u);
  bool listed = false;
  for (const import::LevelReport& level : report.levels)
    if (level.folder == "C:\\APPMENU\\GAMES2") listed = level.items == 4;
  EXPECT_TRUE(listed);
}

// The installation's own item runs the import for the drive it runs on, from the desktop.
TEST_F(Import, TheInstallationsItemImportsFromTheDesktop) {
  Reader before(c);
  auto items = before.level("\\TOLVACGA");
  ASSERT_TRUE(items.contains("Import applications"));
  const base::PlfRecord& item = items["Import applications"].second;
  int x = std::atoi(item.position_x.c_str()), y = std::atoi(item.position_y.c_str());
  std::string script = "idle\nidle\n";
  if (x > 1) script += "key Right " + std::to_string(x - 1) + "\n";
  if (y > 1) script += "key Down " + std::to_string(y - 1) + "\n";
  script +=
      "expect-text 23 20 Import applications\nkey Enter\n"
      "wait-text 12 1 Press any key to continue 60s\nkey Space\n"
      "wait-text 23 20 DOS prompt (type EXIT to return) 60s\n"
      // The desktop that comes back shows the new level at once.
      "key Down\nexpect-text 23 20 Applications\nkey Enter\nidle\nexpect-text 23 20 Programming\n";
  os::write_host_file(dir_.path() / "item.tolva", script);
  Outcome r = run({std::string(TOLVA_BUILD_DIR) + "/tolva", "--headless", "--root", c.string(), "--script",
                   (dir_.path() / "item.tolva").string()});
  EXPECT_EQ(r.code, 0) << r.output;
  Reader after(c);
  EXPECT_TRUE(after.level("\\TOLVACGA").contains("Applications"));
  EXPECT_TRUE(after.level("\\APPMENU\\OFFICE").contains("Notebook one"));
}

}  // namespace
