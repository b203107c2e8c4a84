// Checks of the assembled installation tree (drive C:) as data: what the desktop, the PLF
// editor and the screen updater will read from it must be there and well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/program.h"
#include "platform/pc/cga_layout.h"

namespace fs = std::filesystem;

namespace {

// TOLVA_TREE_DIR must be defined by the build. Every DOS path in these tests is resolved below
// this folder, which stands for the root of C:.
const fs::path kTree = TOLVA_TREE_DIR;

// The cast keeps bytes above 0x7F from reaching toupper as negative numbers, for which its
// behaviour is undefined.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Binary mode matters because the tests compare CR LF and exact sizes. A file that cannot be
// opened yields an empty string, not an error, so callers notice it through a failed size, content
// or field count.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The host file a DOS name on drive C: stands for, matched without regard to case.
std::optional<fs::path> find_dos(const std::string& dos_name) {
  // The walk goes down one path component at a time, since the host file system may be case
  // sensitive and the whole path cannot simply be opened.
  fs::path at = kTree;
  std::stringstream parts(dos_name);
  std::string part;
  while (std::getline(parts, part, '\\')) {
    // A leading backslash produces an empty first part: "\TOLVACGA\PLF" splits into "", "TOLVACGA"
    // and "PLF". Skipping empty parts also makes "" and "\" name the root itself.
    if (part.empty()) continue;
    std::optional<fs::path> next;
    if (fs::is_directory(at))
      for (const auto& e : fs::directory_iterator(at))
        if (upper(e.path().filename().string()) == upper(part)) next = e.path();
    // A plain file in the middle of a path also ends here, because the directory test above left
    // next unset.
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

// Reads fields the way the programs read their text files: blanks and line ends before a
// field are skipped; a quoted field runs to the next quote, the rest up to the separator
// is skipped; an unquoted one runs to a comma or line end, trailing blanks dropped.
class Fields {
 public:
  explicit Fields(std::string text) : s_(std::move(text)) {}

  // Returns nullopt only at the end of the text; an empty field comes back as an empty string. The
  // text "A, B",7 followed by a blank and CR LF gives A, B with its comma kept, then 7 without the
  // blank, then nullopt.
  std::optional<std::string> next() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    if (i_ >= s_.size()) return std::nullopt;
    std::string field;
    if (s_[i_] == '"') {
      auto close = s_.find('"', i_ + 1);
      // An unclosed quote takes the rest of the text. The position then becomes size + 1, which is
      // why the later tests compare with < and >= and not with equality.
      if (close == std::string::npos) close = s_.size();
      field = s_.substr(i_ + 1, close - i_ - 1);
      i_ = close + 1;
      while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\r' && s_[i_] != '\n') ++i_;
    } else {
      auto end = s_.find_first_of(",\r\n", i_);
      if (end == std::string::npos) end = s_.size();
      field = s_.substr(i_, end - i_);
      while (!field.empty() && field.back() == ' ') field.pop_back();
      i_ = end;
    }
    // Just one comma is consumed, so A,,B gives A, an empty field and B. A line end is left for
    // the next call to skip. A comma at the very end of the text adds no empty field.
    if (i_ < s_.size() && s_[i_] == ',') ++i_;
    return field;
  }

  // Reads on from the current position, so it gives the whole text only on a fresh reader.
  std::vector<std::string> all() {
    std::vector<std::string> out;
    while (auto f = next()) out.push_back(*f);
    return out;
  }

 private:
  std::string s_;
  size_t i_ = 0;
};

// read_plf fills this by position, so the member order must follow the field order of the file.
// Seven neighbouring strings would swap without a compile error. The name is that of the file, not
// one of its fields.
struct Plf {
  std::string name, description, type, icon, drive, directory, file;
  int x = 0, y = 0;
};

// The first field is the count and the names follow: 2, A, B gives {A, B}. Too few names make
// value() throw and a count that is no number makes stoi throw, while surplus names are only
// recorded as a test failure and the list is still returned.
std::vector<std::string> read_item_list(const fs::path& p) {
  Fields f(slurp(p));
  const int count = std::stoi(f.next().value());
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(f.next().value());
  EXPECT_FALSE(f.next()) << p << " holds more names than its count";
  return names;
}

// Throws on a missing or malformed file, so a caller never gets a half-filled Plf. The ninth field
// is checked but not kept.
Plf read_plf(const std::string& name) {
  const auto path = find_dos("\\TOLVACGA\\PLF\\" + name + ".PLF");
  if (!path) throw std::runtime_error("no PLF " + name);
  const std::string text = slurp(*path);
  const auto v = Fields(text).all();
  if (v.size() != 9) throw std::runtime_error(name + ".PLF has " + std::to_string(v.size()) + " fields");
  // The writers' layout exactly: nine quoted fields, commas only, one CR LF line.
  std::string written;
  // The fields are put back together and compared with the raw text because Fields is lenient: it
  // would also accept unquoted fields, blanks before a field or extra line ends. The first field
  // gets just an opening quote, later ones a comma before it, as in "A","B".
  for (size_t k = 0; k < v.size(); ++k) written += (k ? ",\"" : "\"") + v[k] + "\"";
  if (text != written + "\r\n") throw std::runtime_error(name + ".PLF is not in the written layout");
  if (v[8] != "NONE") throw std::runtime_error(name + ".PLF asks for a disk");
  return {name, v[0], v[1], v[2], v[3], v[4], v[5], std::stoi(v[6]), std::stoi(v[7])};
}

// Every folder of the tree holding an item list, as DOS directory names.
std::vector<std::string> levels() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kTree))
    if (upper(e.path().filename().string()) == "TOLVAFLS.DAT") {
      std::string dos;
      // The path relative to the tree is rebuilt with backslashes, so a host folder TOLVACGA/SUB
      // becomes \TOLVACGA\SUB, a form find_dos accepts.
      for (const auto& part : fs::relative(e.path().parent_path(), kTree)) dos += "\\" + upper(part.string());
      out.push_back(dos);
    }
  // Directory iteration has no defined order. Sorting makes the result repeatable and puts a
  // folder before the folders inside it, which the check that the first level is \TOLVACGA relies
  // on.
  std::sort(out.begin(), out.end());
  return out;
}

// The level must be a folder that holds an item list, as those from levels() do, because the
// lookup result is used without a check. Exceptions from the two readers pass through to the
// caller.
std::vector<Plf> level_items(const std::string& level) {
  std::vector<Plf> items;
  for (const auto& name : read_item_list(*find_dos(level + "\\TOLVAFLS.DAT")))
    items.push_back(read_plf(name));
  return items;
}

// Text is decided by exclusion, so the program stubs count as text too. A new kind of binary file
// in the tree has to be added here or the line end test will reject it.
bool is_text_file(const fs::path& p) {
  const std::string ext = upper(p.extension().string());
  return ext != ".TLE" && ext != ".TLV" && upper(p.filename().string()) != "HELLO.COM";
}

// What a batch line or a launch names must be a program the command interpreter can find:
// a name with a directory as it is, a bare name in the current folder or on the PATH that
// TOLVA.BAT sets (C:\TOLVACGA;C:\).
bool program_exists(const std::string& command, const std::string& current_dir) {
  // The command comes without its extension, since one is always appended below. For DESKTOP in
  // \GAMES the bases are \GAMES\DESKTOP, \TOLVACGA\DESKTOP and \DESKTOP.
  std::vector<std::string> bases;
  if (command.find('\\') != std::string::npos) {
    // A command with a directory gets a single base and no PATH search. An empty current_dir means
    // the root, because the backslash is added here.
    bases = {command[0] == '\\' ? command : current_dir + "\\" + command};
  } else {
    bases = {current_dir + "\\" + command, "\\TOLVACGA\\" + command, "\\" + command};
  }
  for (const auto& base : bases)
    for (const char* ext : {".COM", ".EXE", ".BAT"})
      if (find_dos(base + ext)) return true;
  return false;
}

// Folders are checked as well as files, since the recursive iterator visits both. Lower case
// letters fail, though find_dos would accept them.
TEST(InstallTree, EveryNameIsAnUpperCaseDosName) {
  for (const auto& e : fs::recursive_directory_iterator(kTree)) {
    const std::string name = e.path().filename().string();
    const auto dot = name.find('.');
    // Without a dot, substr gets npos and takes the whole name. The split is at the first dot, so
    // A.B.C leaves B.C as the extension, and the search for a second dot below refuses it.
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    const bool legal_chars = std::all_of(name.begin(), name.end(), [](char c) {
      return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
             std::string_view("._-$~!#%&").find(c) != std::string_view::npos;
    });
    EXPECT_TRUE(!base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos &&
                legal_chars)
        << e.path();
  }
}

TEST(InstallTree, TextFilesEndEveryLineWithCrLf) {
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(kTree)) {
    if (!e.is_regular_file() || !is_text_file(e.path())) continue;
    const std::string s = slurp(e.path());
    ++checked;
    // An empty file fails here as well.
    EXPECT_TRUE(s.size() >= 2 && s.substr(s.size() - 2) == "\r\n") << e.path() << " does not end with CR LF";
    for (size_t i = 0; i < s.size(); ++i) {
      // The neighbour tests handle both ends of the text: an LF at byte 0 and a CR as the last
      // byte are bare.
      const bool bare_lf = s[i] == '\n' && (i == 0 || s[i - 1] != '\r');
      const bool bare_cr = s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n');
      if (bare_lf || bare_cr) {
        ADD_FAILURE() << e.path() << ": bare " << (bare_lf ? "LF" : "CR") << " at byte " << i;
        // One report for each file is enough; a file with plain LF endings would otherwise fail
        // once per line.
        break;
      }
    }
  }
  // Guards against passing with little or nothing checked, should the tree lose its files.
  EXPECT_GT(checked, 20);
}

TEST(InstallTree, ProgramStubsNameABuiltInProgram) {
  // Maps each stub file to the program name that must follow the magic text. The whole file is
  // compared, so trailing bytes fail too.
  const std::map<std::string, std::string> stubs = {{"\\COMMAND.COM", "command"},
                                                    {"\\TOLVACGA\\DESKTOP.EXE", "desktop"},
                                                    {"\\TOLVACGA\\ENTRYEDT.EXE", "entryedit"},
                                                    {"\\TOLVACGA\\ICONSCAN.EXE", "iconscan"},
                                                    {"\\TOLVACGA\\SCRNBLD.EXE", "screenbuild"},
                                                    {"\\TOLVACGA\\FRAMEPNT.EXE", "framepaint"},
                                                    {"\\TOLVACGA\\CGAEMU.EXE", "cgaemu"},
                                                    {"\\TOLVACGA\\SHOW.EXE", "show"},
                                                    {"\\TOLVACGA\\HOSTLINK.EXE", "hostlink"},
                                                    {"\\TOLVACGA\\DOSLINK.EXE", "doslink"}};
  for (const auto& [file, program] : stubs) {
    const auto path = find_dos(file);
    ASSERT_TRUE(path) << file;
    EXPECT_EQ(slurp(*path), std::string(dos::kStubMagic) + program + "\r\n") << file;
  }
}

TEST(InstallTree, ItemListsNamePlfsOfNineFieldsWithTheirIcons) {
  const auto all = levels();
  ASSERT_GE(all.size(), 2u) << "a top level and at least one sub-level";
  // Holds because levels() sorts: the top folder comes before its own subfolders.
  EXPECT_EQ(all.front(), "\\TOLVACGA");
  for (const auto& level : all) {
    SCOPED_TRACE(level);
    std::vector<Plf> items;
    ASSERT_NO_THROW(items = level_items(level));
    // A level has 41 usable cells: 9 columns by 5 rows make 45, less columns 3 to 6 of the bottom
    // row, the same cells the reachability test refuses.
    EXPECT_LE(items.size(), 41u);
    for (const auto& item : items) {
      SCOPED_TRACE(item.name);
      EXPECT_LE(item.name.size(), 8u);
      EXPECT_LE(item.description.size(), 33u);
      EXPECT_TRUE(item.type == "DOS" || item.type == "TOLVA" || item.type == "MENU") << item.type;
      const auto icon = find_dos("\\TOLVACGA\\ICONS\\" + item.icon);
      ASSERT_TRUE(icon) << "icon " << item.icon;
      const auto pixels = Fields(slurp(*icon)).all();
      ASSERT_EQ(pixels.size(), 1000u) << item.icon;
      for (const auto& p : pixels) {
        // The length and digit checks come first so that stoi sees at most 999 and cannot throw.
        ASSERT_TRUE(!p.empty() && p.size() <= 3 && std::all_of(p.begin(), p.end(), ::isdigit) &&
                    std::stoi(p) <= 255)
            << item.icon << ": " << p;
      }
    }
  }
}

// Icon files hold their pixels column by column: number k is column k / 20, row k % 20.
TEST(InstallTree, IconFilesHoldTheirDrawingsColumnByColumn) {
  int drawings = 0;
  for (const auto& e : fs::directory_iterator(fs::path(TOLVA_SOURCE_DIR) / "tools" / "icons")) {
    if (e.path().extension() != ".txt") continue;
    ++drawings;
    std::vector<std::string> rows;
    std::istringstream lines(slurp(e.path()));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    const std::string name = upper(e.path().stem().string()) + ".CGA";
    const auto icon = find_dos("\\TOLVACGA\\ICONS\\" + name);
    ASSERT_TRUE(icon) << name;
    const auto pixels = Fields(slurp(*icon)).all();
    ASSERT_EQ(pixels.size(), 1000u) << name;
    // Number 47, for example, is column 2, row 7 of the drawing. The 1000 numbers make 50 columns
    // of 20 rows, and at() throws if a drawing has fewer rows or a row is too short.
    for (size_t k = 0; k < pixels.size(); ++k)
      ASSERT_EQ(pixels[k], rows.at(k % 20).at(k / 20) == '#' ? "1" : "0") << name << " number " << k;
  }
  // Without this, an empty drawings folder would pass.
  EXPECT_GT(drawings, 0);
}

TEST(InstallTree, EveryItemSitsOnItsOwnReachableCell) {
  for (const auto& level : levels()) {
    std::set<std::pair<int, int>> taken;
    for (const auto& item : level_items(level)) {
      SCOPED_TRACE(level + " " + item.name);
      // In row 5 only columns 1, 2 and 7 to 9 can be used.
      const bool bottom_ok = item.y != 5 || item.x <= 2 || item.x >= 7;
      EXPECT_TRUE(item.x >= 1 && item.x <= 9 && item.y >= 1 && item.y <= 5 && bottom_ok)
          << "(" << item.x << ", " << item.y << ") cannot be reached";
      // insert reports false in second when the pair is already in the set, so the later of two
      // items on one cell is the one named.
      EXPECT_TRUE(taken.insert({item.x, item.y}).second) << "cell taken twice";
    }
  }
}

TEST(InstallTree, BottomRowHoldsExitEditorAndScreenUpdater) {
  const auto items = level_items("\\TOLVACGA");
  // Returns a pointer into items, which therefore has to outlive every use of it, or null for a
  // free cell.
  auto at = [&](int x, int y) -> const Plf* {
    for (const auto& i : items)
      if (i.x == x && i.y == y) return &i;
    return nullptr;
  };
  ASSERT_TRUE(at(1, 5)) << "exit to DOS";
  const Plf* editor = at(8, 5);
  const Plf* updater = at(9, 5);
  ASSERT_TRUE(editor && updater);
  // The desktop runs these as "\tolvacga\" + file name.
  EXPECT_EQ(upper(editor->file), "ENTRYEDT");
  EXPECT_EQ(upper(updater->file), "SCRNBLD");
  for (const Plf* p : {editor, updater}) {
    EXPECT_EQ(p->type, "TOLVA");
    EXPECT_TRUE(find_dos("\\TOLVACGA\\" + p->file + ".EXE")) << p->file;
  }
}

TEST(InstallTree, ItemsLeadToProgramsAndLevelsThatExist) {
  const auto all = levels();
  for (const auto& level : all) {
    // Set only by a menu item that goes straight to \TOLVACGA; a way back through another
    // sub-level does not count.
    bool leads_up = false;
    for (const auto& item : level_items(level)) {
      SCOPED_TRACE(level + " " + item.name);
      EXPECT_EQ(upper(item.drive), "C:");
      ASSERT_FALSE(item.directory.empty());
      ASSERT_EQ(item.directory[0], '\\') << "directories are given from the root";
      if (item.type == "MENU") {
        const std::string target = upper(item.directory);
        EXPECT_NE(std::find(all.begin(), all.end(), target), all.end()) << target << " is no level";
        EXPECT_NE(target, level) << "a menu item leading to its own level";
        if (target == "\\TOLVACGA") leads_up = true;
      } else if (item.type == "TOLVA") {
        // The directory is part of the name here, so program_exists looks in \TOLVACGA alone and
        // not along the PATH.
        EXPECT_TRUE(program_exists("\\TOLVACGA\\" + item.file, "\\TOLVACGA")) << item.file;
      } else {
        // The launch calls the file name as a command line: the program, then its arguments.
        const std::string program = item.file.substr(0, item.file.find(' '));
        EXPECT_TRUE(program_exists(program, item.directory == "\\" ? "" : item.directory)) << item.file;
      }
    }
    if (level != "\\TOLVACGA") {
      EXPECT_TRUE(leads_up) << level << " has no way back to the top level";
    }
  }
}

TEST(InstallTree, BatchFilesRunOnlyWhatExists) {
  // These need no program file. C: is listed because a change of drive stands on a line like a
  // command.
  static const std::set<std::string> internal = {"ECHO", "REM", "CD",  "CLS", "PATH", "PAUSE",
                                                 "TYPE", "DIR", "SET", "VER", "EXIT", "C:"};
  int batches = 0;
  for (const auto& e : fs::recursive_directory_iterator(kTree)) {
    if (upper(e.path().extension().string()) != ".BAT") continue;
    ++batches;
    std::string dir;
    for (const auto& part : fs::relative(e.path().parent_path(), kTree)) dir += "\\" + upper(part.string());
    std::istringstream lines(slurp(e.path()));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string word, arg;
      if (!(words >> word)) continue;
      word = upper(word);
      // The @ is taken off so that @ECHO is recognised as ECHO.
      if (word.starts_with('@')) word.erase(0, 1);
      // IF ERRORLEVEL N COMMAND runs COMMAND.
      if (word == "IF" && words >> arg && upper(arg) == "ERRORLEVEL" && words >> arg)
        words >> word, word = upper(word);
      // This comes after the IF prefix is removed, so IF ERRORLEVEL 1 CALL SHOW ends with SHOW as
      // the word to look up.
      if (word == "CALL") {
        words >> word;
      } else if (internal.count(word)) {
        continue;
      }
      // Batch files here change to \TOLVACGA before they name its programs.
      EXPECT_TRUE(program_exists(word, dir) || program_exists(word, "\\TOLVACGA"))
          << e.path().filename() << ": \"" << line << "\" runs nothing";
    }
  }
  EXPECT_GE(batches, 6);
}

TEST(InstallTree, StartingBatchFilesRunTheDesktopThenTemp) {
  for (const char* name : {"TOLVA.BAT", "HERCULES.BAT"}) {
    const std::string text = upper(slurp(*find_dos(std::string("\\TOLVACGA\\") + name)));
    // The line ends on both sides make this match a whole line, not a part of a longer one. Such a
    // line cannot be the first of the file, as CR LF must come before it.
    const auto desktop = text.find("\r\nDESKTOP\r\n");
    const auto temp = text.find("\r\n\\TOLVACGA\\TEMP\r\n");
    EXPECT_TRUE(desktop != std::string::npos && temp != std::string::npos && desktop < temp) << name;
    EXPECT_TRUE(text.ends_with("\r\n\\TOLVACGA\\TEMP\r\n")) << name << ": TEMP must be its last line";
  }
  const std::string hercules = upper(slurp(*find_dos("\\TOLVACGA\\HERCULES.BAT")));
  // If the CGAEMU line is missing, find returns npos, the largest size_t, and the comparison fails
  // as it should.
  EXPECT_LT(hercules.find("\r\nCGAEMU /E\r\n"), hercules.find("\r\nDESKTOP\r\n"));
  // The frame command must leave the current directory alone: the screen updater saves the
  // menu screen in the level it was started in.
  const std::string buildscr = upper(slurp(*find_dos("\\TOLVACGA\\BUILDSCR.BAT")));
  EXPECT_EQ(buildscr.find("\r\nCD"), std::string::npos);
  EXPECT_NE(buildscr.find("\\TOLVACGA\\FRAMEPNT\r\n"), std::string::npos);
}

TEST(InstallTree, ConfigurationIsOneLineOfFourFields) {
  const std::string text = slurp(*find_dos("\\TOLVACGA\\TOLVA.CFG"));
  const auto fields = Fields(text).all();
  ASSERT_EQ(fields.size(), 4u);
  // The first CR LF being the last two bytes proves there is just one line.
  EXPECT_EQ(text.find("\r\n"), text.size() - 2);
  const int interval = std::stoi(fields[0]);
  EXPECT_TRUE(interval >= 30 && interval <= 900) << interval;
  EXPECT_TRUE(fields[1] == "Timer on" || fields[1] == "Timer off");
  EXPECT_EQ(fields[2], "C:");
  EXPECT_EQ(fields[3], "DEFAULT");
}

TEST(InstallTree, IconCatalogueListsEveryIconFile) {
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(*find_dos("\\TOLVACGA\\ICONS")))
    if (upper(e.path().extension().string()) == ".CGA") files.insert(e.path().filename().string());
  const std::string text = slurp(*find_dos("\\TOLVACGA\\ICONS\\ICONS.DAT"));
  std::set<std::string> listed;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits at LF, so each line must still carry its CR, which is removed before the name
    // is compared.
    ASSERT_FALSE(line.empty() || line.back() != '\r') << "line \"" << line << "\"";
    line.pop_back();
    // Twelve characters are a full DOS name: eight, a dot and three.
    EXPECT_LE(line.size(), 12u);
    EXPECT_EQ(line.find(' '), std::string::npos);
    EXPECT_TRUE(listed.insert(line).second) << line << " listed twice";
  }
  // Compares both ways: an icon missing from the catalogue fails, and so does an entry without a
  // file. Case counts too, as neither side is folded.
  EXPECT_EQ(listed, files);
  EXPECT_LE(files.size(), 256u) << "the PLF editor offers only the first 256";
}

TEST(InstallTree, TitlePictureIsAScreenImageLeavingRow23Free) {
  const auto path = find_dos("\\TOLVACGA\\TOLVATIT.TLE");
  ASSERT_TRUE(path);
  const std::string s = slurp(*path);
  // Seven header bytes and 16384 bytes (0x4000) of screen memory.
  ASSERT_EQ(s.size(), 16391u);
  // The explicit length is needed because the header contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(s.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
  // Skips the header and gives 0 or 1, so the results can be summed.
  auto pixel = [&](int x, int y) {
    return (static_cast<unsigned char>(s[7 + pc::cga::pixel_offset(x, y)]) & pc::cga::pixel_mask(x)) ? 1 : 0;
  };
  // Of the 128000 pixels, more than 6400 and fewer than 64000 must be lit.
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      // Text rows are 8 lines high and counted from 1, so row 23 starts at 22 * 8 = 176 and ends
      // at 183.
      if (y >= 176 && y <= 183) {
        ASSERT_EQ(pixel(x, y), 0) << "text row 23 at (" << x << ", " << y << ")";
      }
      lit += pixel(x, y);
    }
  // A picture, not an empty or a full screen.
  EXPECT_GT(lit, 640 * 200 / 20);
  EXPECT_LT(lit, 640 * 200 / 2);
  // The bytes that hold no pixel are zero, as on a cleared screen.
  for (size_t off : {size_t(0x1F40), size_t(0x1FFF), size_t(0x3F40), size_t(0x3FFF)})
    EXPECT_EQ(s[7 + off], 0);
}

}  // namespace
