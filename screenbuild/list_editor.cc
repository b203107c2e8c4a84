// The first screen: the level's item list, edited entry by entry until GO or Q.
#include <cctype>
#include <cmath>
#include <string>

#include "base/name_checks.h"
#include "screenbuild/screen_build.h"

namespace screenbuild {

namespace {

std::string upper_case(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Blanks the prompt line inside the panel.
const std::string kPromptBlank(67, ' ');

}  // namespace

void ScreenBuild::draw_panel() {
  base::Graphics& g = rt_.graphics();
  g.filled_box(10, 15, 610, 185, 1);
  g.filled_box(20, 20, 600, 180, 0);
}

void ScreenBuild::show_list() {
  rt_.graphics().filled_box(20, 20, 600, 180, 0);
  rt_.screen().print_at(4, 7, "Screen Modify and Rebuild", base::Eol::no);
  for (int k = 1; k <= 15; ++k) show_entry(k, k + 5, 7);
  for (int k = 16; k <= 30; ++k) show_entry(k, k - 10, 27);
  for (int k = 31; k <= kEditedEntries; ++k) show_entry(k, k - 25, 47);
}

// The colons of a column line up: one-digit numbers get a blank in front.
void ScreenBuild::show_entry(int k, int row, int column) {
  std::string line = k < 10 ? " " : "";
  line += base::console_number(base::Number(k)) + ":" + list_.entry(k);
  rt_.screen().print_at(row, column, line, base::Eol::no);
}

void ScreenBuild::prompt(std::string_view text) {
  rt_.screen().print_at(22, 7, kPromptBlank, base::Eol::no);
  rt_.screen().print_at(22, 7, text, base::Eol::no);
}

void ScreenBuild::list_editor() {
  show_list();
  for (;;) {
    prompt("Please specify field to change (Go to Build screen, Q to Quit): ");
    std::string reply = rt_.keyboard().item_input();
    std::string word = upper_case(reply);
    if (word == "GO") {
      base::save_item_list(rt_.dos(), list_);
      return;
    }
    if (word == "Q" || word == "QUIT") quit();
    base::Number f = base::numeric_value(reply);
    if (f == 0) continue;
    // A fraction names no entry: it is refused like a number out of range.
    if (f < 1 || f > kEditedEntries || f != std::floor(f)) {
      rt_.screen().bell();
      continue;
    }
    const int k = int(f);
    // The list has no gaps: an entry can be filled only after the one before it.
    if (k != 1 && list_.entry(k - 1).empty()) {
      rt_.screen().bell();
      continue;
    }
    ask_for_name(k);
    show_list();
  }
}

void ScreenBuild::ask_for_name(int k) {
  // A name the list cannot hold would fail the save at GO and lose every edit, and a device is
  // no record: both are answered like a refused field number.
  std::string name;
  for (;;) {
    prompt("Please enter PLF name for " + base::console_number(base::Number(k)) + ":");
    name = rt_.keyboard().item_input();
    if (name.empty() || (base::item_name_fits(name) && !base::is_device_name(name))) break;
    rt_.screen().bell();
  }
  list_.entry(k) = name;
  // Clearing an entry removes it; the later ones move up.
  if (list_.entry(k).empty() && k != kEditedEntries) {
    for (int g = k + 1; g <= kEditedEntries; ++g) list_.entry(g - 1) = list_.entry(g);
    list_.entry(kEditedEntries).clear();
  }
}

void ScreenBuild::quit() {
  rt_.screen().set_text_mode();
  rt_.end_program();
}

}  // namespace screenbuild
