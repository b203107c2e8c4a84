// Load, Save and New, the check of typed record names, and the file errors of Load and Save.
#include <algorithm>
#include <string>

#include "base/name_checks.h"
#include "entryedit/entry_edit.h"
#include "entryedit/texts.h"

namespace entryedit {

namespace {

constexpr std::string_view kExtension = ".PLF";

bool ends_with_extension(const std::string& name) {
  return name.size() >= kExtension.size() &&
         name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

// A device is in every folder: saving as PRN would print the record, loading CON would read the
// keyboard. Wildcards and blanks make no file name.
bool names_no_file(std::string_view stem) {
  return stem.find_first_of("*? ") != std::string_view::npos || base::is_device_name(stem);
}

}  // namespace

void EntryEdit::read_typed_name(std::string_view prompt_text) {
  message(prompt_text);
  const int room = kLastInnerColumn - rt_.screen().column() + 1;
  plf_name_ = upper_case(without_surrounding_blanks(rt_.keyboard().line_input(size_t(std::max(room, 1)))));
}

// Only the length decides, but for names that can name no record file at all.
bool EntryEdit::check_plf_name() {
  std::string name = plf_name_;
  bool suitable;
  if (ends_with_extension(name)) {
    suitable = name.size() > kExtension.size() && name.size() <= 12;
  } else {
    suitable = !name.empty() && name.size() <= 8;
    name += kExtension;
  }
  if (suitable && !names_no_file(std::string_view(name).substr(0, name.size() - kExtension.size()))) {
    plf_name_ = name;
    return true;
  }
  message("The name specified is not suitable");
  rt_.keyboard().short_wait();
  message(std::string(34, ' '));
  plf_name_.clear();
  return false;
}

std::string EntryEdit::plf_file() const {
  return base::plf_path(std::string_view(plf_name_).substr(0, plf_name_.size() - kExtension.size()),
                        kExtension);
}

void EntryEdit::load() {
  route_.set(Route::file_error);
  read_typed_name("Enter PLF to load:");
  if (!check_plf_name()) return;
  base::read_plf_v2_into(rt_.dos(), plf_file(), plf_record_);
  route_.set(Route::failure_screen);

  base::PlfRecord& r = plf_record_;
  for (std::string* field : {&r.program_type, &r.icon_name, &r.drive, &r.disk_to_request, &r.directory})
    *field = upper_case(*field);
  if (r.program_type != "DOS" && r.program_type != "MENU" && r.program_type != "TOLVA")
    r.program_type = "DOS";
  if (r.disk_to_request.empty()) r.disk_to_request = "NONE";
  if (r.description.size() > 33) r.description.resize(33);
  draw_editor_screen();
}

void EntryEdit::save() {
  route_.set(Route::file_error);
  bool ask_for_name = plf_name_.empty();
  if (!ask_for_name) {
    message("Save as " + plf_name_ + " (y/n)?");
    ask_for_name = wait_for_one_of("YN") == 'N';
  }
  if (ask_for_name) {
    message(std::string(33, ' '));
    read_typed_name("Save as:");
    if (!check_plf_name()) return;
  }
  message("Please wait..." + std::string(17, ' '));
  base::write_plf(rt_.dos(), plf_file(), plf_record_);
  message(std::string(16, ' '));
}

void EntryEdit::new_record() {
  if (!confirm_yes_no("New file: ")) return;
  discard_keys();
  restart_editor();
}

// The key that ends the wait stays for the command loop.
void EntryEdit::file_error() {
  route_.set(Route::failure_screen);
  message("DOS error accessing " + plf_name_ + "   ");
  rt_.keyboard().short_wait();
  message(std::string(33, ' '));
  plf_name_.clear();
}

}  // namespace entryedit
