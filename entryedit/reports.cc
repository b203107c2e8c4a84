// The reports that end the editor on the text screen: a start that failed, and the failure
// screen of the command loop.
#include <exception>
#include <initializer_list>
#include <string>

#include "entryedit/entry_edit.h"

namespace entryedit {

void EntryEdit::start_up_report(int error_number) {
  try {
    base::show_text_report(
        rt_, {"Tolva PLF Editor", "",
              "The editor cannot start (Code: " + base::console_number(base::Number(error_number)) + "):",
              start_stage_, "", "Press a key to return to desktop"});
  } catch (const std::exception&) {
    // A report that cannot be shown leaves only the ending.
  }
}

void EntryEdit::failure_screen(int error_number) {
  try {
    base::show_text_report(rt_, {"Tolva PLF Editor", "",
                                 "Unfortunately an error (Code: " +
                                     base::console_number(base::Number(error_number)) + ") has occurred",
                                 "Contact author if this persists", "", "Press a key to return to desktop"});
  } catch (const std::exception&) {
  }
}

}  // namespace entryedit
