// Load, Save and New, the check of typed icon names, and the file errors of Load and Save.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "base/name_checks.h"
#include "base/whole_file.h"
#include "iconedit/icon_edit.h"
#include "platform/dos/kernel.h"
#include "platform/dos/names.h"

namespace iconedit {

namespace {

// An icon file holds some 2 KB; a file far longer than any icon is not read whole.
constexpr size_t kMostBytesRead = 64 * 1024;

std::string upper_case(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string file_path(const std::string& name) { return std::string(IconEdit::kIconFolder) + name; }

std::string read_start_of_file(dos::Kernel& dos, const std::string& path) {
  base::ReadFile file(dos, path);
  std::string text;
  std::array<uint8_t, 4096> chunk;
  while (text.size() < kMostBytesRead) {
    const size_t got = dos.read(file.handle(), chunk);
    if (got == 0) break;
    text.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  return text;
}

}  // namespace

// One 8.3 name in the icons' folder: no path, no wildcards, no blanks, no device (saving as PRN
// would print the icon, loading CON would read the keyboard).
std::optional<std::string> IconEdit::read_icon_name(std::string_view prompt_text) {
  message(prompt_text);
  const int room = kLastColumn - rt_.screen().column() + 1;
  std::string name =
      upper_case(base::without_outer_blanks(rt_.keyboard().line_input(size_t(std::max(room, 1)))));
  forget_presses();
  if (name.find('.') == std::string::npos && !name.empty()) name += kExtension;
  const std::optional<std::string> canonical = dos::names::canonical_component(name);
  if (canonical && *canonical == name && !base::is_device_name(name)) return name;
  message("The name specified is not suitable");
  rt_.keyboard().short_wait();
  clear_message();
  return std::nullopt;
}

void IconEdit::load() {
  const std::optional<std::string> name = read_icon_name("Enter icon to load:");
  if (!name) return;
  route_.set(Route::file_error);
  file_in_question_ = *name;
  const std::string text = read_start_of_file(rt_.dos(), file_path(*name));
  route_.set(Route::failure_screen);
  const std::optional<base::Icon> loaded = base::icon_of_file_text(text);
  if (!loaded) {
    // The icon on screen stays as it is.
    message(*name + " is not an icon");
    rt_.keyboard().short_wait();
    clear_message();
    return;
  }
  icon_ = *loaded;
  file_name_ = *name;
  draw_icon();
  draw_status_line();
}

void IconEdit::save() {
  std::optional<std::string> name;
  if (!file_name_.empty()) {
    message("Save as " + file_name_ + " (y/n)?");
    if (wait_for_one_of("YN") == 'Y') name = file_name_;
  }
  if (!name) {
    name = read_icon_name("Save as:");
    if (!name) return;
    if (rt_.dos().exists(file_path(*name))) {
      message(*name + " exists. Replace it (y/n)?");
      const bool replace = wait_for_one_of("YN") == 'Y';
      clear_message();
      if (!replace) return;
    }
  }
  write_icon(*name);
}

// The old file is replaced only when the new one is complete; then iconscan brings the
// catalogue up to date, so the record editor offers the icon at once.
void IconEdit::write_icon(const std::string& name) {
  route_.set(Route::file_error);
  file_in_question_ = name;
  message("Please wait...");
  base::write_whole_file(rt_.dos(), file_path(name), base::icon_file_text(icon_));
  file_name_ = name;
  draw_status_line();
  file_in_question_ = std::string(kIconScan);
  rt_.run_command(kIconScan);
  route_.set(Route::failure_screen);
  if (rt_.dos().last_exit_code() == 0 && rt_.screen().graphics_active()) {
    clear_message();
    return;
  }
  // iconscan failed and wrote its report over the screen: the icon is saved all the same, but
  // the record editor will not offer it until the catalogue is made again.
  rt_.screen().set_graphics_mode();
  rt_.screen().clear_screen();
  draw_editor_screen();
  message(name + " saved, but the icon catalogue could not be rewritten");
  rt_.keyboard().short_wait();
  clear_message();
}

void IconEdit::new_icon() {
  if (!confirm_yes_no("New icon: ")) return;
  icon_ = base::Icon{};
  file_name_.clear();
  cursor_ = Pixel{};
  colour_white_ = true;
  continuous_ = false;
  draw_icon();
  draw_status_line();
}

// The key that ends the wait stays for the command loop.
void IconEdit::file_error() {
  route_.set(Route::failure_screen);
  message("DOS error accessing " + file_in_question_);
  rt_.keyboard().short_wait();
  clear_message();
}

}  // namespace iconedit
