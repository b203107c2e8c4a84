// Loading a menu level: the item list, the records (with the rewrite of old ones), where the
// items are placed, and the level's picture.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// Steps queued with then() run one per poll during run(), in the order queued. The grid that
// item_at() reads is therefore meaningful only inside such a step or after run().
class ItemLoading : public DesktopTest {
 protected:
  // Whether each poll so far found the title on the screen.
  void note_title_at_next_polls(int polls) {
    // Each step reads the screen when its poll comes, not when it is queued, so titles_ gains one
    // entry per poll in poll order.
    for (int i = 0; i < polls; ++i)
      then([this] { titles_.push_back(text_at(23, 68, 12) == "Version 2.10"); });
  }
  int item_at(int x, int y) { return state().grid.item_at(x, y); }
  std::vector<bool> titles_;
};

TEST_F(ItemLoading, AnOldRecordIsRewrittenOnceAndTheTitleShownTwice) {
  // Eight fields: the missing ninth is what marks the record as old, and the rewrite adds it as
  // "NONE".
  write("TOLVACGA/PLF/OLD.PLF", "\"Old one\",\"DOS\",\"OLD.CGA\",\"C:\",\"\\OLD\",\"OLD\",\"3\",\"2\"\r\n");
  plf("NEW", "New one", "DOS", 4, 2);
  // "Old" differs in case from OLD.PLF on purpose: the message repeats the list's spelling, while
  // the file must keep its own name and gain no second copy.
  item_list({"Old", "NEW"});
  record_text_output();
  std::string rewritten_by_second_title;
  note_title_at_next_polls(1);
  // The file is read while the second title is still up, which shows that the rewrite comes before
  // that title and not merely before the end of the run.
  then([&] {
    titles_.push_back(text_at(23, 68, 12) == "Version 2.10");
    rewritten_by_second_title = read("TOLVACGA/PLF/OLD.PLF");
  });
  note_title_at_next_polls(2);
  run();

  const std::string upgraded =
      "\"Old one\",\"DOS\",\"OLD.CGA\",\"C:\",\"\\OLD\",\"OLD\",\"3\",\"2\",\"NONE\"\r\n";
  EXPECT_EQ(titles_, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(rewritten_by_second_title, upgraded);
  EXPECT_NE(text_output_.find("Writing Version 2 PLF for Old.PLF"), std::string::npos) << text_output_;
  EXPECT_EQ(text_output_.find("NEW.PLF"), std::string::npos);
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "TOLVACGA" / "PLF"))
    files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"OLD.PLF", "NEW.PLF"}));
  EXPECT_EQ(item_at(3, 2), 1);
  EXPECT_EQ(state().grid.item(1).record.disk_to_request, "NONE");

  // The next start reads it as it now is.
  titles_.clear();
  // Both members accumulate across runs; left uncleared, the first run's titles and "Writing"
  // message would fail the checks below.
  text_output_.clear();
  note_title_at_next_polls(3);
  run();
  EXPECT_EQ(titles_, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(read("TOLVACGA/PLF/OLD.PLF"), upgraded);
  EXPECT_EQ(text_output_.find("Writing"), std::string::npos);
}

// Halves go to the even neighbour: 2.5 gives 2, while 3.5 and 4.5 both give 4. "7up" counts as 7,
// and one coordinate off the grid, as in (12, 1), leaves the item in no cell.
TEST_F(ItemLoading, PositionsAreNumericValuesRoundedHalvesToEven) {
  struct Placed {
    std::string x, y;
    int cell_x, cell_y;  // 0, 0: not in the grid's reachable cells
  };
  const std::vector<Placed> cases = {
      {"2.5", "1", 2, 1}, {"3.5", "1", 4, 1}, {"7up", "2", 7, 2}, {" 5", "3", 5, 3},  {"1.49", "4.5", 1, 4},
      {"12", "1", 0, 0},  {"-1", "1", 0, 0},  {"1", "6", 0, 0},   {"abc", "1", 0, 0},
  };
  std::vector<std::string> names;
  for (size_t k = 0; k < cases.size(); ++k) {
    names.push_back("P" + std::to_string(k));
    plf_fields(names.back(), {"d", "DOS", "I.CGA", "C:", "\\", "F", cases[k].x, cases[k].y, "NONE"});
  }
  item_list(names);
  pass_title();
  run();
  for (size_t k = 0; k < cases.size(); ++k) {
    // Items are numbered from 1 in list order, so case k is item k + 1.
    int item = int(k) + 1;
    int found_x = 0, found_y = 0;
    for (int x = 1; x <= 9; ++x)
      for (int y = 1; y <= 5; ++y)
        if (item_at(x, y) == item) found_x = x, found_y = y;
    EXPECT_EQ(found_x, cases[k].cell_x) << cases[k].x << "," << cases[k].y;
    EXPECT_EQ(found_y, cases[k].cell_y) << cases[k].x << "," << cases[k].y;
  }
}

TEST_F(ItemLoading, ALaterItemAtTheSamePlaceWinsAndAnEmptyNinthFieldStaysEmpty) {
  plf("FIRST", "First", "DOS", 2, 2);
  plf("SECOND", "Second", "DOS", 2, 2, "");
  item_list({"first", "Second"});
  pass_title();
  run();
  EXPECT_EQ(item_at(2, 2), 2);
  // An empty ninth field still counts as present, so the record is not taken for an old one.
  EXPECT_EQ(state().grid.upgrade_count(), 0);
  EXPECT_EQ(state().grid.item(2).record.disk_to_request, "");
}

TEST_F(ItemLoading, ACountOfZeroGivesAnEmptyGridWhereEnterBeepsEverywhere) {
  pass_title();
  int picture = -1;
  then([&] { picture = pixel(1, 0) + pixel(3, 100); });
  key("Enter");
  key("Down", 4);
  key("Enter");
  // Four moves reach column 9 from column 1 because the bottom row's blocked cells are skipped.
  key("Right", 4);
  key("Enter");
  RunResult r = run();
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(picture, 2);  // the level's picture was loaded all the same
  EXPECT_EQ(beeps(), 3);
  EXPECT_EQ(state().grid.cursor_x(), 9);
  EXPECT_EQ(state().grid.cursor_y(), 5);
}

// The level is the current directory; the records always come from \TOLVACGA\PLF.
TEST_F(ItemLoading, TheLevelComesFromTheCurrentDirectory) {
  plf("THERE", "Down there", "DOS", 5, 3);
  item_list({"THERE"}, "TOLVACGA/SUB");
  // The blank picture tells the levels apart: pixel (1, 0) is lit in the default level's picture.
  write("TOLVACGA/SUB/TLVSCR.TLV", screen_image_file(ScreenBytes(0x4000, 0)));
  dos_.change_directory("\\TOLVACGA\\SUB");
  pass_title();
  run();
  EXPECT_EQ(item_at(5, 3), 1);
  EXPECT_EQ(pixel(1, 0), 0);
}

}  // namespace
}  // namespace desktop_test
