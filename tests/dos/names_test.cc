/*
 * Checks how a DOS name becomes a full path, is refused, is taken for a device or is matched
 * against a pattern, all on strings and without a file. The helpers give the parser a fixed
 * current drive and fixed current folders, so relative names have one known answer, and reduce its
 * result to a text or an error code that the tables can compare. Two further tests cover the other
 * direction, from names to listings: which host names a DOS program can see, and which of them a
 * pattern selects.
 */
#include "platform/dos/names.h"

#include <gtest/gtest.h>

#include "platform/dos/error.h"

namespace {

using dos::Err;
namespace names = dos::names;

// Current directory C:\TOLVACGA\PLF, D:\ at its root.
names::Path parse(std::string_view name, bool wildcards = false) {
  return names::parse(
      name, 'C',
      [](char d) {
        return d == 'C' ? std::vector<std::string>{"TOLVACGA", "PLF"} : std::vector<std::string>{};
      },
      wildcards);
}

std::string formatted(std::string_view name) { return names::format(parse(name)); }

// Zero stands for a name that was accepted, so a bad name let through shows up as a mismatch with
// the expected code.
Err error_of(std::string_view name, bool wildcards = false) {
  try {
    parse(name, wildcards);
  } catch (const dos::Error& e) {
    return e.code();
  }
  return Err{0};
}

TEST(Names, ResolvesRelativeAbsoluteAndDotsInUpperCase) {
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"x.plf", "C:\\TOLVACGA\\PLF\\X.PLF"},
      {"..\\icons\\a.cga", "C:\\TOLVACGA\\ICONS\\A.CGA"},
      {"/tolvacga/Tolva.cfg", "C:\\TOLVACGA\\TOLVA.CFG"},
      {"\\", "C:\\"},
      {"c:", "C:\\TOLVACGA\\PLF"},
      {"d:x", "D:\\X"},
      {"C:\\TOLVACGA\\", "C:\\TOLVACGA"},
      {".", "C:\\TOLVACGA\\PLF"},
      {"..\\..\\..\\..", "C:\\"},
      {"C:\\..\\..\\x", "C:\\X"},
      {"\\a\\.\\b\\..\\c", "C:\\A\\C"},
      {"name.", "C:\\TOLVACGA\\PLF\\NAME"},
      {"/etc/passwd", "C:\\ETC\\PASSWD"},  // a host path is a DOS path of the drive
      // Long components are cut as DOS cuts them.
      {"\\tolvacgax", "C:\\TOLVACGA"},
      {"\\tolvacgax\\dospromtx", "C:\\TOLVACGA\\DOSPROMT"},
      {"toolongname.text", "C:\\TOLVACGA\\PLF\\TOOLONGN.TEX"},
      {"name.long", "C:\\TOLVACGA\\PLF\\NAME.LON"},
      {"abcdefghij.", "C:\\TOLVACGA\\PLF\\ABCDEFGH"},
  };
  // Parts are cut to eight and three characters, so toolongname.text gives TOOLONGN.TEX, and
  // climbing above the root stays at the root.
  for (const Case& c : cases) EXPECT_EQ(formatted(c.name), c.full) << c.name;
  EXPECT_EQ(formatted("{}~$.(&)"), "C:\\TOLVACGA\\PLF\\{}~$.(&)");
}

TEST(Names, RefusesHostileAndMalformedNames) {
  struct Case {
    // A std::string rather than a char pointer, so that the name with a zero byte inside keeps its
    // full length.
    std::string name;
    Err err;
  } cases[] = {
      {"", Err::bad_file_name},
      {"\\\\host\\share", Err::path_not_found},
      {"a\\\\b", Err::path_not_found},
      {std::string("a\0b", 3), Err::bad_file_name},
      {"a\x01.txt", Err::bad_file_name},
      {"a\tb", Err::bad_file_name},
      {"a\nb", Err::bad_file_name},
      {"caf\xc3\xa9", Err::bad_file_name},
      {"a.b.c", Err::bad_file_name},
      {"toolongname.b.c", Err::bad_file_name},
      {".hidden", Err::bad_file_name},
      {"...", Err::bad_file_name},
      {"a b", Err::bad_file_name},
      {"ab:c", Err::bad_file_name},
      {"c:\\a:b", Err::bad_file_name},
      {"1:x", Err::bad_file_name},
      {"a|b", Err::bad_file_name},
      {"a*", Err::bad_file_name},
      {"*\\x", Err::bad_file_name},
      {"nul\\x", Err::bad_file_name},
      {std::string(5000, 'a') + " ", Err::bad_file_name},
      {std::string(3000, '\\') + "x", Err::path_not_found},
  };
  // An empty part between backslashes is a missing path; the other cases are bad names. Cutting
  // must not hide a fault: the space after 5000 letters and the second dot of toolongname.b.c lie
  // beyond the eighth character and are still refused.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.name), c.err) << c.name;
  // Very deep but valid names are just deep.
  std::string deep;
  // The current folder is two levels deep, so the first two steps reach the root and the other
  // 1998 stay there.
  for (int i = 0; i < 2000; ++i) deep += "..\\";
  EXPECT_EQ(formatted(deep + "x"), "C:\\X");
}

TEST(Names, WildcardsOnlyInTheLastComponentWhenAsked) {
  EXPECT_EQ(names::format(parse("\\tolvaCGA\\icons\\*.CGA", true)), "C:\\TOLVACGA\\ICONS\\*.CGA");
  EXPECT_EQ(names::format(parse("a?b.*", true)), "C:\\TOLVACGA\\PLF\\A?B.*");
  // With wildcards allowed, one in a folder part is a missing path; without them the same kind of
  // name is a bad file name.
  EXPECT_EQ(error_of("x*\\y.z", true), Err::path_not_found);
  EXPECT_EQ(error_of("a*.txt"), Err::bad_file_name);
  // The star comes after the eighth character and is cut off with the rest, so the result holds no
  // wildcard.
  EXPECT_EQ(names::format(parse("abcdefghij*.text", true)), "C:\\TOLVACGA\\PLF\\ABCDEFGH.TEX");
}

TEST(Names, DevicesInAnyFolderWithExtensionOrColon) {
  for (const char* name :
       {"PRN", "prn:", "C:\\TOLVACGA\\NUL", "nul.txt", "lpt1:", "Con", "..\\aux", "com1.dat"}) {
    names::Path p = parse(name);
    // The folder, extension and colon are dropped: ..\aux formats as the bare device name, not as
    // a path.
    EXPECT_FALSE(p.device.empty()) << name;
    EXPECT_EQ(names::format(p), p.device) << name;
  }
  EXPECT_EQ(parse("prn:").device, "PRN");
  EXPECT_EQ(parse("nul.txt").device, "NUL");
  // The whole part before the dot must be a device name; a longer word that starts with one is an
  // ordinary file, and so are numbers past LPT3 and COM4.
  for (const char* name : {"PRNX", "PRN1", "CONSOLE.TXT", "LPT4", "COM5"})
    EXPECT_TRUE(parse(name).device.empty()) << name;
  EXPECT_EQ(error_of("prn:.txt"), Err::bad_file_name);
}

// Unlike names that a program passes in, host names are not cut to fit: abcdefghi has nine letters
// and gets no DOS name at all. Only the case may differ.
TEST(Names, HostNamesVisibleOnlyWhenAlready83) {
  EXPECT_EQ(names::dos_name_of_host("tolva.cfg"), "TOLVA.CFG");
  EXPECT_EQ(names::dos_name_of_host("Icons"), "ICONS");
  EXPECT_EQ(names::dos_name_of_host("abcdefgh.$~{"), "ABCDEFGH.$~{");
  EXPECT_EQ(names::dos_name_of_host("nul1"), "NUL1");
  for (const char* host :
       {".git", "README.markdown", "longfilename.txt", "a b.txt", "x.", "a.b.c", "caf\xc3\xa9", "NUL",
        "con.txt", ".~tolva-AbC123", "", ".", "..", "abcdefghi", "a.text", "tab\t", "clock$", "a+b",
        // A device of every first letter, each shadowing the name in every folder.
        "aux", "lpt3", "Prn.dat", "COM4.TXT"})
    EXPECT_FALSE(names::dos_name_of_host(host).has_value()) << host;
}

// A star fills the rest of its part and what follows it there is ignored, so AB*XY.* matches
// ABCDEF.Q. A question mark also matches the end of a part: A?.* matches A.TXT, but A?B.* does not
// match AB.TXT, as the mark takes the B and nothing is left for the pattern's own. A pattern
// without a dot wants an empty extension.
TEST(Names, MatchesPatternsAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "A.CGA", true},
      {"*.*", "README", true},
      {"*.CGA", "DISK.CGA", true},
      {"*.CGA", "DISK.CG", false},
      {"*.CGA", "ICONS.DAT", false},
      {"A?B.*", "AXB.TXT", true},
      {"A?B.*", "AB.TXT", false},
      {"A?.*", "A.TXT", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"*.", "README", true},
      {"AB*XY.*", "ABCDEF.Q", true},
      {"????????.???", "X", true},
      {"X", "X", true},
      {"X", "XY", false},
      {"*.*", "..", true},
      {"*.C*", "A.CGA", true},
      {"*.C*", "A.DAT", false},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT", true},
      {"ABCDEFG?.T?T", "ABCDEFGH.TXT", true},
      {"A*.TXT", "ABCDEFGH.TXT", true},
      {"*.TXT", "ABCDEFGH.TX", false},
      {"????????.T", "ABCDEFGH.T", true},
      {"ABCDEFGH", "ABCDEFGH.T", false},
      {"*.TX", "A.TXT", false},
      {"A.?", "A", true},
      {"A.B", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names::matches(c.name, c.pattern), c.match) << c.pattern << " " << c.name;
    // The same through the word-wise match of a folder listing's names.
    const std::string_view name = c.name;
    if (name.front() == '.') continue;
    // Twelve characters hold the longest name, eight, a dot and three. ABCDEFGH.TXT fills them
    // with no zero at the end, so the length is passed separately.
    std::array<char, 12> listed{};
    std::copy(name.begin(), name.end(), listed.begin());
    EXPECT_EQ(names::Pattern(c.pattern).matches_listed(listed, name.size()), c.match)
        << "listed: " << c.pattern << " " << c.name;
  }
}

}  // namespace
