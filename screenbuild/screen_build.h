#pragma once
#include <string>
#include <string_view>

#include "base/error_route.h"
#include "base/item_list.h"
#include "base/runtime.h"
#include "platform/dos/program.h"
#include "screenbuild/icon_drawing.h"
#include "screenbuild/icon_file.h"

namespace screenbuild {

// The error routes of the screen updater; each ends the program with its report.
enum class Route { internal_error, item_list, plf, icon, write_failure };

// The screen updater: the item list editor of the current menu level, then the assembly of the
// level's menu screen (frame, icons, status box) saved as TLVSCR.TLV.
class ScreenBuild : public dos::Program {
 public:
  explicit ScreenBuild(const dos::ProgramStart& start);
  int run() override;

  // The command that leaves the frame, title and menu bar painted in screen memory.
  static constexpr std::string_view kFrameCommand = "\\tolvacga\\buildscr";
  static constexpr std::string_view kScreenFile = "TLVSCR.TLV";
  // Entries the editor shows and edits.
  static constexpr int kEditedEntries = 41;

 private:
  // list_editor.cc
  void list_editor();
  void draw_panel();
  void show_list();
  void show_entry(int k, int row, int column);
  void prompt(std::string_view text);
  void ask_for_name(int k);
  [[noreturn]] void quit();

  // assemble_screen.cc
  [[noreturn]] void assemble_screen();

  // reports.cc
  void set_route(Route route, std::string subject = {});
  void report(Route route, int error_number);

  base::Runtime rt_;
  base::ErrorRoute<Route> route_{Route::internal_error};
  // The PLF entry or icon name the PLF and icon routes name.
  std::string route_subject_;
  base::ItemList list_;
  PositionTables positions_;
  IconPixels icon_pixels_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace screenbuild
