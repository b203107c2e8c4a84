// Edit: the nine steps of field entry, each changing its field only when given a new value,
// the line editor they type with and the icon selection.
#include <cctype>
#include <string>

#include "base/name_checks.h"
#include "entryedit/entry_edit.h"
#include "entryedit/texts.h"

namespace entryedit {

namespace {

// A double quote cannot be stored in a record; nor can a control character (a line end or
// Ctrl-Z would cut the record short when it is read back). In a name no redirection either:
// in the desktop's "cd" and "call" lines it would redirect.
bool can_type(char c, Typed kind) {
  if (static_cast<unsigned char>(c) < 32 || c == '"') return false;
  return kind == Typed::text || !base::holds_redirection(std::string_view(&c, 1));
}

bool is_digit_between(const std::string& answer, char first, char last) {
  return !answer.empty() && answer[0] >= first && answer[0] <= last;
}

const std::string kNoIcon;

}  // namespace

std::string EntryEdit::edit_field_text(size_t limit, Typed kind) {
  message(":" + std::string(30, ' '));
  std::string text;
  auto show = [&] { message(": " + text + "   "); };
  show();
  for (;;) {
    const std::string k = rt_.keyboard().wait_key();
    // Two-byte keys (cursor and function keys) are no characters of a field.
    if (base::key::is_extended(k)) continue;
    const char c = k[0];
    if (c == base::key::kEnter) return text;
    if (c == base::key::kEscape) return {};
    if (c == base::key::kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      show();
      continue;
    }
    if (!can_type(c, kind)) continue;
    if (text.size() >= limit) continue;
    text += c;
    show();
  }
}

void EntryEdit::field_entry() {
  enter_description();
  enter_drive();
  enter_upper_case("Enter directory (Enter to skip)", plf_record_.directory, Typed::name);
  enter_upper_case("Enter filename (Enter to skip)", plf_record_.file_name, Typed::text);
  enter_disk_to_request();
  select_program_type();
  select_icon();
  enter_position("Enter X co-ordinate for icon (1-9)", plf_record_.position_x, '9');
  // The prompt names the rows of ordinary items; 5 places the item in the bottom row.
  enter_position("Enter Y co-ordinate for icon (1-4)", plf_record_.position_y, '5');
}

void EntryEdit::enter_description() {
  prompt(plf_record_.description.empty() ? "Enter program description "
                                         : "Enter program description (Enter to skip)");
  std::string answer = edit_field_text(33, Typed::text);
  if (!answer.empty()) plf_record_.description = answer;
  draw_editor_screen();
}

// A letter alone gets its colon; what is no drive letter and colon is dropped unseen: the
// desktop runs the drive field as a line of its launch batch file, so "RN" would run a program.
void EntryEdit::enter_drive() {
  prompt("Enter Drive (Enter to skip)");
  std::string answer = upper_case(edit_field_text(2, Typed::name));
  if (answer.size() == 1) answer += ':';
  if (answer.size() == 2 && answer[0] >= 'A' && answer[0] <= 'Z' && answer[1] == ':')
    plf_record_.drive = answer;
  draw_editor_screen();
}

void EntryEdit::enter_upper_case(std::string_view prompt_text, std::string& field, Typed kind) {
  prompt(prompt_text);
  std::string answer = upper_case(edit_field_text(20, kind));
  if (!answer.empty()) field = answer;
  draw_editor_screen();
}

// Only a floppy drive is asked for a disk.
void EntryEdit::enter_disk_to_request() {
  if (plf_record_.drive == "A:" || plf_record_.drive == "B:") {
    prompt("Request which disk? (Enter to skip)");
    std::string answer = upper_case(edit_field_text(20, Typed::text));
    if (!answer.empty()) plf_record_.disk_to_request = answer;
  } else {
    plf_record_.disk_to_request = "NONE";
  }
  draw_editor_screen();
}

// There is no skipping the program type: only 1, 2 or 3 end the wait.
void EntryEdit::select_program_type() {
  prompt("Select Program Type:");
  message("1: DOS  2: Tolva App  3: Menu");
  for (;;) {
    const std::string k = rt_.keyboard().wait_key();
    const char c = base::key::is_extended(k) ? '\0' : k[0];
    if (c == '1') plf_record_.program_type = "DOS";
    if (c == '2') plf_record_.program_type = "TOLVA";
    if (c == '3') plf_record_.program_type = "MENU";
    if (c >= '1' && c <= '3') break;
    rt_.screen().bell();
  }
  draw_editor_screen();
}

const std::string& EntryEdit::icon_entry(int k) const {
  if (k < 1 || size_t(k) > icon_catalogue_.size()) return kNoIcon;
  return icon_catalogue_[size_t(k - 1)];
}

// Once open, the selection is left only by Enter, which takes the entry shown; up and down
// wrap round the catalogue.
void EntryEdit::select_icon() {
  prompt("Select icon using cursor keys (Enter to skip)");
  if (rt_.keyboard().wait_key() == std::string(1, base::key::kEnter)) {
    draw_editor_screen();
    return;
  }
  const int count = int(icon_catalogue_.size());
  int selected = 1;
  for (;;) {
    message("Selected Icon: " + icon_entry(selected) + std::string(8, ' '));
    const std::string k = rt_.keyboard().wait_key();
    if (k == std::string(1, base::key::kEnter)) break;
    // Cursor up ends in scan code 72 ("H"), cursor down in 80 ("P"); the keypad digits too.
    char c = k.back();
    if (c == 'H') c = '8';
    if (c == 'P') c = '2';
    if (c == '8') selected = selected - 1 < 1 ? count : selected - 1;
    if (c == '2') selected = selected + 1 > count ? 1 : selected + 1;
  }
  plf_record_.icon_name = icon_entry(selected);
  message(std::string(34, ' '));
  draw_editor_screen();
}

// A position still at "0" must be given; a given one must start with a digit in range.
void EntryEdit::enter_position(std::string_view prompt_text, std::string& field, char last_digit) {
  for (;;) {
    prompt(prompt_text);
    const std::string answer = edit_field_text(1, Typed::text);
    const bool refused = answer.empty() ? field == "0" : !is_digit_between(answer, '1', last_digit);
    if (!refused) {
      if (!answer.empty()) field = answer;
      break;
    }
    rt_.screen().bell();
  }
  draw_editor_screen();
}

}  // namespace entryedit
