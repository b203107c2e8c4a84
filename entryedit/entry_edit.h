#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_route.h"
#include "base/plf.h"
#include "base/runtime.h"
#include "platform/dos/program.h"

namespace entryedit {

// Where a failure goes: before the command loop, the editor ends with a report of its start;
// in the command loop, the failure screen ends it; a file error of Load or Save is reported on
// the message line and the command loop goes on.
enum class Route { start_up, failure_screen, file_error };

// What a field holds: any text, or a DOS name (drive, directory), which takes no redirection.
enum class Typed { text, name };

// The PLF editor: one record on screen, the commands Edit, Save, Load, New and eXit, the icon
// catalogue (refreshed by iconscan at every start) for the icon selection.
class EntryEdit : public dos::Program {
 public:
  explicit EntryEdit(const dos::ProgramStart& start);
  int run() override;

  static constexpr std::string_view kIconScan = "\\tolvacga\\iconscan";
  static constexpr std::string_view kIconCatalogue = "\\tolvacga\\icons\\icons.dat";
  static constexpr size_t kMaxIcons = 256;
  // The last text column inside the frame: nothing the editor writes goes further.
  static constexpr int kLastInnerColumn = 63;

 private:
  // entry_edit.cc
  void start_editor();
  void restart_editor();
  void draw_frame();
  void read_icon_catalogue();
  void command_loop();
  void end_editor();

  // editor_screen.cc
  void draw_editor_screen();
  bool confirm_yes_no(std::string_view prefix);
  void discard_keys();
  void prompt(std::string_view text);
  void message(std::string_view text);
  // Waits for one of the one-byte keys in `accepted` (upper case; letters are taken in either
  // case) and returns it. Every other key, two-byte keys included, is ignored without a sign.
  char wait_for_one_of(std::string_view accepted);

  // field_entry.cc
  void field_entry();
  std::string edit_field_text(size_t limit, Typed kind);
  void enter_description();
  void enter_drive();
  void enter_upper_case(std::string_view prompt_text, std::string& field, Typed kind);
  void enter_disk_to_request();
  void select_program_type();
  void select_icon();
  void enter_position(std::string_view prompt_text, std::string& field, char last_digit);
  const std::string& icon_entry(int k) const;

  // file_commands.cc
  void load();
  void save();
  void new_record();
  void read_typed_name(std::string_view prompt_text);
  bool check_plf_name();
  std::string plf_file() const;
  void file_error();

  // reports.cc
  void start_up_report(int error_number);
  void failure_screen(int error_number);

  base::Runtime rt_;
  base::ErrorRoute<Route> route_{Route::start_up};
  // What the start was doing, for its report.
  std::string start_stage_;
  base::PlfRecord plf_record_;
  std::string plf_name_;
  std::vector<std::string> icon_catalogue_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace entryedit
