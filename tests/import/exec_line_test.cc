/*
 * Checks how the words of a desktop entry become a DOS link, and how such links get their names.
 * exec_words turns an Exec line into words, link_command writes words as one command line, and
 * os::split_words must read that line back unchanged. The name functions cut identifiers to eight
 * characters and keep them unique through a NameTable, whose answers depend on the calls made
 * before.
 */
#include "import/exec_line.h"

#include <gtest/gtest.h>

#include "import/names.h"
#include "platform/os/command_words.h"

namespace {

using Words = std::vector<std::string>;

TEST(ExecLine, SplitsByTheDesktopEntryRules) {
  // The fields are the icon, the name and the entry's path, used by %i, %c and %k. %i becomes two
  // words, and the name stays one word despite its space.
  const import::ExecFields fields{"org.example.Icon", "Example Editor", "/data/applications/ex.desktop"};
  struct Case {
    const char* exec;
    Words words;
  } cases[] = {
      {"editor %F", {"editor"}},
      {"editor --new-window %U", {"editor", "--new-window"}},
      {"\"/opt/My Apps/run me\" --flag", {"/opt/My Apps/run me", "--flag"}},
      {"sh-free \"a \\\"quoted\\\" \\\\ \\$HOME\"", {"sh-free", "a \"quoted\" \\ $HOME"}},
      // Wine's lines: the key file has turned \\\\ into \\, the Exec rules make it one.
      {"wine C:\\\\windows\\\\command\\\\start.exe /Unix",
       {"wine", "C:\\windows\\command\\start.exe", "/Unix"}},
      {"editor %i %c %k",
       {"editor", "--icon", "org.example.Icon", "Example Editor", "/data/applications/ex.desktop"}},
      {"printf 100%% --name=%c", {"printf", "100%", "--name=Example Editor"}},
      {"run --file=%f x%uy", {"run", "--file=", "xy"}},
      {"  spaced   out  ", {"spaced", "out"}},
  };
  for (const Case& c : cases) {
    std::optional<Words> w = import::exec_words(c.exec, fields);
    ASSERT_TRUE(w) << c.exec;
    EXPECT_EQ(*w, c.words) << c.exec;
  }
  EXPECT_EQ(import::exec_words("editor %i", {}), Words{"editor"}) << "no icon: %i is nothing";
  // Refused are an open quote, a backslash with nothing after it, and lines that leave no word at
  // all. A %f standing alone vanishes, whereas --file=%f above keeps its prefix.
  for (const char* bad : {"\"unclosed", "trailing\\", "%f", ""})
    EXPECT_FALSE(import::exec_words(bad, fields)) << bad;
}

TEST(ExecLine, TheLinkGivesBackExactlyTheWords) {
  // The empty word and those made of quotes or a tab would be lost or split without quoting.
  const Words cases[] = {
      {"vim"},
      {"/opt/My Apps/run me", "--title", "it's \"quoted\""},
      {"prog", "", "a\tb", "'", "\"'\""},
  };
  for (const Words& words : cases) {
    std::optional<Words> back = os::split_words(import::link_command(words));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, words);
  }
}

TEST(Names, StableUniqueEightThreeNames) {
  EXPECT_EQ(import::name_stem("org.gnome.Calculator.desktop"), "CALCULAT");
  EXPECT_EQ(import::name_stem("firefox-esr.desktop"), "FIREFOXE");
  EXPECT_EQ(import::name_stem("kde-konsole.desktop"), "KDEKONSO");
  EXPECT_EQ(import::name_stem("..."), "APP");
  import::NameTable t;
  // take reserves a name without assigning it, so the first assign already gets a number.
  t.take("CALCULAT");
  EXPECT_EQ(t.assign("CALCULAT"), "CALCULA2");
  EXPECT_EQ(t.assign("CALCULAT"), "CALCULA3");
  EXPECT_EQ(t.assign("CON"), "CON2") << "never a device";
  EXPECT_EQ(t.assign("PRN"), "PRN2");
  // These six calls use up CALCULA4 to CALCULA9. The next number has two digits, so the stem gives
  // up another letter to stay within eight.
  for (int k = 4; k <= 9; ++k) t.assign("CALCULAT");
  EXPECT_EQ(t.assign("CALCULAT"), "CALCUL10");
  EXPECT_EQ(import::page_folder("UTILITY", 1), "UTILITY");
  EXPECT_EQ(import::page_folder("AUDIOVID", 2), "AUDIOVI2");
  EXPECT_EQ(import::page_folder("GAMES", 12), "GAMES12");
}

}  // namespace
