#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/error_route.h"
#include "base/icon_format.h"
#include "base/mouse.h"
#include "base/runtime.h"
#include "platform/dos/program.h"

namespace iconedit {

// Where a failure goes: before the command loop, the editor ends with a report of its start;
// in the command loop, the failure screen ends it; a file error of Load or Save is reported on
// the message line and the command loop goes on.
enum class Route { start_up, failure_screen, file_error };

// A pixel of the icon: column 1..50, row 1..20.
struct Pixel {
  int column = 1, row = 1;
  bool operator==(const Pixel&) const = default;
};

// The icon editor: one icon enlarged on screen and at its real size beside it, the commands
// Edit, Save, Load, New and eXit, and edit mode with its pixel cursor. Icons are the files of
// \tolvacga\icons\; after a Save, iconscan brings the catalogue up to date.
class IconEdit : public dos::Program {
 public:
  explicit IconEdit(const dos::ProgramStart& start);
  int run() override;

  static constexpr std::string_view kIconScan = "\\tolvacga\\iconscan";
  static constexpr std::string_view kIconFolder = "\\tolvacga\\icons\\";
  static constexpr std::string_view kExtension = ".CGA";

  // The screen: the enlarged icon, each icon pixel 12x5 screen pixels so that it looks square;
  // the icon as the desktop draws it (its origin, as a grid cell's); the text lines.
  static constexpr int kCellWidth = 12;
  static constexpr int kCellHeight = 5;
  static constexpr int kGridLeft = 15;
  static constexpr int kGridTop = 36;
  static constexpr int kGridRight = kGridLeft + base::Icon::kColumns * kCellWidth - 1;
  static constexpr int kGridBottom = kGridTop + base::Icon::kRows * kCellHeight - 1;
  static constexpr int kActualX = 552;
  static constexpr int kActualY = 7;
  static constexpr int kFirstColumn = 3;
  static constexpr int kLastColumn = 77;  // the last text column inside the frame
  static constexpr int kTitleRow = 2;
  static constexpr int kMenuRow = 4;
  static constexpr int kStatusRow = 19;
  static constexpr int kMessageRow = 21;

 private:
  // icon_edit.cc
  void start_editor();
  void command_loop();
  void end_editor();

  // edit_screen.cc
  void draw_editor_screen();
  void draw_frame();
  void draw_actual_size_background();
  void draw_icon();
  void draw_pixel(Pixel p);
  void draw_status_line();
  void message(std::string_view text);
  void clear_message();
  bool confirm_yes_no(std::string_view prefix);
  // Waits for one of the one-byte keys in `accepted` (upper case; letters are taken in either
  // case) and returns it. Every other key, two-byte keys included, is ignored without a sign.
  char wait_for_one_of(std::string_view accepted);
  void discard_keys();

  // edit_mode.cc
  // Edit mode until Enter, or until a word of the menu bar is clicked: then that command.
  std::optional<char> edit_mode();
  void move_cursor(int columns, int rows);
  void colour_pixel(Pixel p);
  void colour_at_cursor() { colour_pixel(cursor_); }

  // mouse_input.cc
  // Waits for a command of the menu bar, by key or by a click on its word; clicks on the icon
  // colour it meanwhile.
  char wait_for_command();
  // Takes the mouse's news: a press on the icon colours that pixel and starts a drag, a held
  // button colours the pixels passed, a press on a menu word gives that command.
  std::optional<char> poll_mouse();
  void forget_presses();
  void drag_to(std::optional<Pixel> p);
  void colour_line(Pixel from, Pixel to);

  // file_commands.cc
  void load();
  void save();
  void new_icon();
  // The typed name as an icon file name (".CGA" added when it has no extension), or nullopt
  // after the refusal was shown.
  std::optional<std::string> read_icon_name(std::string_view prompt_text);
  void write_icon(const std::string& name);
  void file_error();

  // reports.cc
  void start_up_report(int error_number);
  void failure_screen(int error_number);

  base::Runtime rt_;
  base::Mouse mouse_;
  base::ErrorRoute<Route> route_{Route::start_up};
  bool mouse_present_ = false;

  base::Icon icon_;
  // The file the icon was last loaded from or saved to ("NAME.CGA"), or empty.
  std::string file_name_;
  Pixel cursor_;
  bool colour_white_ = true;
  bool continuous_ = false;
  bool editing_ = false;
  // While the button is held after a press on the icon: the pixel it last coloured (none while
  // the pointer is off the icon).
  bool dragging_ = false;
  std::optional<Pixel> drag_;
  // The name a file error is about.
  std::string file_in_question_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace iconedit
