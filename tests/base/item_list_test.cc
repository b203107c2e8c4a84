/*
 * Saves the item list to TOLVAFLS.DAT and reads it back: a first line with the count, then one
 * name per line. The tests use a temporary drive C: and either compare the exact bytes after a
 * save or plant a file and read it. Two limits matter: 45 entries are written, while 50 can be
 * held.
 */
#include "base/item_list.h"

#include <gtest/gtest.h>

#include "base_machine.h"
#include "platform/dos/error.h"
#include "tests/support/dos_error.h"

namespace {

using base_test::BaseMachine;

using support::error_of;

// The announced count and the number of names are separate, so names_file(5, 4) gives a file that
// ends one name too early.
std::string names_file(int count, int names) {
  std::string text = base::console_number(base::Number(count)) + "\r\n";
  for (int k = 1; k <= names; ++k) text += "ITEM" + std::to_string(k) + "\r\n";
  return text;
}

base::ItemList filled(int n) {
  base::ItemList list;
  for (int k = 1; k <= n; ++k) list.entry(k) = "ITEM" + std::to_string(k);
  return list;
}

TEST(ItemList, SaveRule) {
  BaseMachine m;
  base::save_item_list(m.dos, filled(5));
  EXPECT_EQ(m.read_host("TOLVAFLS.DAT"), " 5 \r\nITEM1\r\nITEM2\r\nITEM3\r\nITEM4\r\nITEM5\r\n");

  // Entries beyond 45 are never written.
  base::save_item_list(m.dos, filled(50));
  EXPECT_EQ(m.read_host("TOLVAFLS.DAT"), names_file(45, 45));

  // The count stops at the first empty entry.
  auto gap = filled(5);
  // Entries 4 and 5 stay filled behind the gap, yet the count is 2, not 4.
  gap.entry(3).clear();
  EXPECT_EQ(base::saved_count(gap), 2);

  base::ItemList empty;
  base::save_item_list(m.dos, empty);
  EXPECT_EQ(m.read_host("TOLVAFLS.DAT"), " 0 \r\n");
}

TEST(ItemList, EditedFirst41KeepEntries42To45FromTheFile) {
  BaseMachine m;
  m.write_host("TOLVAFLS.DAT", names_file(45, 45));
  base::ItemList list = base::read_item_list(m.dos);
  ASSERT_EQ(list.loaded(), 45);
  // Entries 42 to 45 survive only because the list that was read is the one saved again.
  for (int k = 1; k <= 41; ++k) list.entry(k) = "new" + std::to_string(k);
  base::save_item_list(m.dos, list);
  base::ItemList again = base::read_item_list(m.dos);
  EXPECT_EQ(again.count, 45);
  EXPECT_EQ(again.entry(41), "new41");  // lower case stays as typed
  EXPECT_EQ(again.entry(42), "ITEM42");
  EXPECT_EQ(again.entry(45), "ITEM45");
}

TEST(ItemList, ReadingCountsAndFailures) {
  BaseMachine m;
  m.write_host("TOLVAFLS.DAT", " 0 \r\n");
  EXPECT_EQ(base::read_item_list(m.dos).loaded(), 0);

  // A fractional count bounds the entries read.
  m.write_host("TOLVAFLS.DAT", " 2.5 \r\nA\r\nB\r\nC\r\n");
  // Entry 3 stays empty although the file holds a C, because 3 is above 2.5.
  auto list = base::read_item_list(m.dos);
  EXPECT_EQ(list.loaded(), 2);
  EXPECT_EQ(list.entry(2), "B");
  EXPECT_EQ(list.entry(3), "");

  struct Case {
    const char* what;
    std::string bytes;
    int error;
  };
  // Running out of lines gives 62, a count above 50 gives 9. The huge count has no names behind it
  // and still gives 9, so the count is judged first.
  for (const Case& c :
       {Case{"more names announced than held", names_file(5, 4), 62}, Case{"no count", "", 62},
        Case{"count beyond the table", names_file(51, 51), 9}, Case{"huge count", " 1000000 \r\n", 9}}) {
    m.write_host("TOLVAFLS.DAT", c.bytes);
    EXPECT_EQ(error_of([&] { base::read_item_list(m.dos); }), c.error) << c.what;
  }
  // 50 is the most the table holds.
  m.write_host("TOLVAFLS.DAT", names_file(50, 50));
  EXPECT_EQ(base::read_item_list(m.dos).entry(50), "ITEM50");

  std::filesystem::remove(m.host_path("TOLVAFLS.DAT"));
  EXPECT_EQ(error_of([&] { base::read_item_list(m.dos); }), 53);
}

TEST(ItemList, NamesThatWouldReadBackDifferentlyAreRefused) {
  BaseMachine m;
  base::save_item_list(m.dos, filled(2));
  const std::string old = m.read_host("TOLVAFLS.DAT");
  // Read as a plain field, a comma would split the name, a leading quote would start a quoted
  // field, and outer blanks would be lost.
  for (const char* bad : {"a,b", "\"quoted", " lead", "trail "}) {
    auto list = filled(2);
    list.entry(2) = bad;
    EXPECT_EQ(error_of([&] { base::save_item_list(m.dos, list); }), 5) << bad;
    EXPECT_EQ(m.read_host("TOLVAFLS.DAT"), old);
  }
}

}  // namespace
