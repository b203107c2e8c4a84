/*
 * Checks the real source tree and its link list against the layer rules, then shows that the check
 * can fail. The first test wants no faults at all; the second adds wrong arrows to copies of the
 * same data and compares the exact messages. The last two work on small hand-written rules, files
 * and targets, where each expected result can be followed by eye. TOLVA_SOURCE_DIR and
 * TOLVA_LAYER_LINKS must be defined as string literals when this is compiled.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/layers/layer_check.h"

namespace {

using layers::Rules;
using layers::SourceFile;
using layers::Target;

// A file that cannot be opened gives an empty string, not an error, so callers need their own
// check that something was read.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Rules tree_rules() { return Rules::parse(read_whole(TOLVA_SOURCE_DIR "/tests/layers/rules.txt")); }

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(Layers, TheTreeIncludesAndLinksOnlyDownwards) {
  const std::vector<SourceFile> files = layers::read_tree(TOLVA_SOURCE_DIR);
  const std::vector<Target> targets = layers::read_links(read_whole(TOLVA_LAYER_LINKS));
  // An empty file list or link list would have no arrows to fault and would pass, so these floors
  // catch a wrong root or an unread list.
  ASSERT_GT(files.size(), 100u);
  ASSERT_GT(targets.size(), 10u);
  const std::vector<std::string> faults = layers::check(tree_rules(), files, targets);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The real tree with one wrong arrow put in: each kind is named, with its file or target.
TEST(Layers, AnArrowAgainstThePictureIsNamed) {
  const Rules rules = tree_rules();
  std::vector<SourceFile> files = layers::read_tree(TOLVA_SOURCE_DIR);
  std::vector<Target> targets = layers::read_links(read_whole(TOLVA_LAYER_LINKS));
  // The comparisons below expect only the fault that was put in, so the unchanged tree has to give
  // none first.
  ASSERT_TRUE(layers::check(rules, files, targets).empty());

  struct Case {
    std::string file, include, expected;
  };
  const std::vector<Case> cases = {
      {"platform/pc/timer.cc", "desktop/desktop.h",
       "platform/pc/timer.cc: platform/pc -> desktop (#include \"desktop/desktop.h\") is not in the picture"},
      {"desktop/grid.cc", "entryedit/entry_edit.h",
       "desktop/grid.cc: desktop -> entryedit (#include \"entryedit/entry_edit.h\") is not in the picture"},
      {"frontends/sdl/keymap.cc", "frontends/headless/script.h",
       "frontends/sdl/keymap.cc: frontends/sdl -> frontends/headless (#include "
       "\"frontends/headless/script.h\") is "
       "not in the picture"},
      {"tools/monkey.cc", "tests/support/machine_fixture.h",
       "tools/monkey.cc: tools -> tests (#include \"tests/support/machine_fixture.h\") is not in the "
       "picture"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so wrong arrows do not add up from one case to the next.
    std::vector<SourceFile> changed = files;
    bool found = false;
    for (SourceFile& f : changed) {
      if (f.path == c.file) {
        f.includes.push_back(c.include);
        found = true;
      }
    }
    // Without this, a renamed file would leave the tree unchanged and the failure below would not
    // say why.
    ASSERT_TRUE(found) << c.file;
    EXPECT_EQ(layers::check(rules, changed, targets), std::vector<std::string>{c.expected});
  }

  std::vector<Target> linked = targets;
  for (Target& t : linked) {
    // One added link breaks two rules: it points upwards, and no source of tolva_pc includes a
    // desktop header. Hence two faults, in that order.
    if (t.name == "tolva_pc") t.links.push_back("tolva_desktop");
  }
  const std::vector<std::string> faults = layers::check(rules, files, linked);
  ASSERT_EQ(faults.size(), 2u) << joined(faults);
  EXPECT_EQ(faults[0], "target tolva_pc: platform/pc -> desktop (links tolva_desktop) is not in the picture");
  EXPECT_EQ(faults[1], "target tolva_pc links tolva_desktop but includes nothing of desktop");
}

TEST(Layers, FilesAndLinksOutsideTheRulesAreNamed) {
  // high/inner lists only high, yet may use low, because the rules are followed all the way down.
  const Rules rules = Rules::parse("low:\nhigh: low  # above\n\nhigh/inner: high\n");
  EXPECT_EQ(rules.folder_of("high/inner/a.h"), "high/inner");
  EXPECT_EQ(rules.folder_of("high/b.h"), "high");
  // A folder matches by whole path parts: "higher" merely starts with the letters of "high".
  EXPECT_EQ(rules.folder_of("higher/c.h"), std::nullopt);
  EXPECT_TRUE(rules.allows("high/inner", "low"));
  EXPECT_FALSE(rules.allows("low", "high"));

  const std::vector<SourceFile> files = {
      {"high/a.cc", {"low/x.h", "vector", "high/a.h"}}, {"low/x.h", {}}, {"stray/b.cc", {"low/x.h"}}};
  const std::vector<Target> targets = {{"a", "", {"high/a.cc"}, {"x", "pthread"}},
                                       {"x", "low", {"low/x.cc"}, {}},
                                       {"y", "high", {}, {}},
                                       {"b", "", {"low/x.cc"}, {"y"}}};
  // Target a takes the folder high from its source, and its link to x is backed by the include of
  // low/x.h; "vector" and "pthread", which are in neither list, raise nothing. The stray file gets
  // one message, with none for its include.
  EXPECT_EQ(layers::check(rules, files, targets),
            (std::vector<std::string>{"stray/b.cc: its folder has no line in the layer rules",
                                      "target b: low -> high (links y) is not in the picture",
                                      "target b links y but includes nothing of high"}));
}

TEST(Layers, BadRulesAreRefused) {
  // In turn: no colon, a blank inside a folder name, a folder given twice, a lower folder without
  // a line of its own, and a cycle.
  for (const char* bad : {"low high\n", "a b: c\n", "a:\na:\n", "a: b\n", "a: b\nb: a\n"})
    EXPECT_THROW(Rules::parse(bad), std::runtime_error) << bad;
}

}  // namespace
