// The reports that end the editor on the text screen: a start that failed, and the failure
// screen of the command loop.
#include <exception>
#include <initializer_list>
#include <string>

#include "iconedit/icon_edit.h"

namespace iconedit {

namespace {

std::string code(int error_number) {
  return "(Code: " + base::console_number(base::Number(error_number)) + ")";
}

}  // namespace

void IconEdit::start_up_report(int error_number) {
  try {
    base::show_text_report(
        rt_, {"Tolva Icon Editor", "", "The icon editor cannot start " + code(error_number) + ":",
              "the 640x200 graphics screen cannot be set", "", "Press a key to return to desktop"});
  } catch (const std::exception&) {
    // A report that cannot be shown leaves only the ending.
  }
}

void IconEdit::failure_screen(int error_number) {
  try {
    base::show_text_report(
        rt_, {"Tolva Icon Editor", "", "Unfortunately an error " + code(error_number) + " has occurred",
              "Contact author if this persists", "", "Press a key to return to desktop"});
  } catch (const std::exception&) {
  }
}

}  // namespace iconedit
