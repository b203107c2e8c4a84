/*
 * Builds the table of help texts once and hands out the same copy to each caller. One helper turns
 * a list of strings into lines with row numbers, and another joins two such blocks where a page
 * leaves a gap in its text. The row numbers fix the layout here, so whoever draws a page needs
 * only the table. The text is held as views and not copied, so whatever the table points to must
 * last as long as it does, as string literals do.
 */
#include "desktop/help_pages.h"

#include <initializer_list>

namespace desktop {

namespace {

constexpr std::string_view kReturn = "Press the Spacebar or Click Mouse to return to the Tolva Desktop....";
// Only the mouse page ends with this wording, which has no "the" and one dot fewer, so the two
// constants are not interchangeable.
constexpr std::string_view kReturnFromMouse =
    "Press the Spacebar or Click Mouse to return to Tolva Desktop...";

// Consecutive rows from `first`.
std::vector<HelpLine> rows_from(int first, std::initializer_list<std::string_view> texts) {
  std::vector<HelpLine> lines;
  // The row is used and then counted up: four texts from row 8 take rows 8, 9, 10 and 11. An empty
  // list gives no lines.
  for (std::string_view text : texts) lines.push_back({first++, text});
  return lines;
}

// Keeps the order and the row numbers as given. The first list is taken by value, so appending to
// it leaves the caller's list alone.
std::vector<HelpLine> joined(std::vector<HelpLine> a, const std::vector<HelpLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

const std::array<HelpPage, 6>& help_pages() {
  // Built on the first call. Each return line's row is written by hand, two below the page's last
  // text: the Icon Editor's eight texts fill rows 8 to 15 and its return line is on 17. A text
  // added to a page therefore needs that row moved too. The Screen Updater page has two blocks,
  // rows 8 to 11 and 13 to 16, which leaves row 12 blank.
  static const std::array<HelpPage, 6> pages = {{
      {"Selecting and Running an application",
       rows_from(8, {"It's so simple!  Move the white Cursor/Box over the icon representing",
                     "the application you want to run and press Enter or click.  When your",
                     "application has finished you will be returned to Tolva, ready",
                     "to choose another!  Or double click with the mouse!"}),
       {13, kReturn}},
      {"Icon Editor",
       rows_from(8, {"Select the icon editor by clicking on the Icon Edit icon.",
                     "Press L to load a saved icon, S to save an icon.",
                     "Press N to erase the icon from screen or X to quit.",
                     "Pressing E places you in edit mode.  You may edit the current",
                     "icon using the cursor keys.  Press INS or space to colour a pixel.",
                     "DEL or C to select the colour.  Press + for continuous colouring",
                     "press - to switch off continuous colouring.  Press ENTER to end.",
                     "You may also use the mouse if you wish!"}),
       {17, kReturn}},
      {"Program Loading File (PLF) Editor",
       rows_from(8, {"Select the PLF editor by clicking on the icon marked PLF EDIT.",
                     "Select the option (Load/Save/Edit/New/Exit) from the menu.",
                     "Making a PLF:  The computer requires certain information about",
                     "each application which you run from Tolva.  The questions are",
                     "quite straight-forward.  The most important is that you enter the",
                     "correct filenames for the icon and program files.  The X & Y",
                     "positions indicate the position on the screen where the icon",
                     "will be placed.  Ensure that this is different from all other",
                     "X & Y positions for the menu screen you are creating."}),
       {18, kReturn}},
      {"Screen Updater",
       joined(rows_from(8, {"A window will open showing a list of PLF files.  This list",
                            "indicates which applications are accessable from the current menu",
                            "level.  You may edit this list by following the on screen", "instructions."}),
              rows_from(13, {"When you have finished making changes select CONTINUE, at which point",
                             "the computer will assemble the screen and save it.  This may",
                             "take some time.  When all is finished, you will be returned to",
                             "the Tolva Desktop with any changes that you have made now active."})),
       {18, kReturn}},
      {"Setup, Print, Show and Shell options",
       rows_from(8, {"Setup:  This command configures the parameters for tolva to work",
                     "These include whether a clock is shown, the disk drive upon which",
                     "Tolva is located and the interval in seconds of no activity before",
                     "the screen saver starts (Min 30, Max 900)",
                     "Print:  This command asks for a file which it will then print the",
                     "contents of on the printer.", "Show:  Runs Show, the file viewer!",
                     "Shell:  This invokes DOS.  To return to Tolva type EXIT."}),
       {17, kReturn}},
      {"Using the Mouse",
       rows_from(8, {"Simply point at the icon that you wish to run and click.  The white",
                     "box will move over that icon and you will be told of its contents.  To",
                     "run the application simply click again on the box.  You may also select",
                     "the various menu options using your mouse."}),
       {13, kReturnFromMouse}},
  }};
  // The table is static, so the reference stays valid after the call.
  return pages;
}

}  // namespace desktop
