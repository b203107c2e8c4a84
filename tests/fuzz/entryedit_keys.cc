// Keys typed into the PLF editor's line editors: the first byte picks where they go (S the name
// Save asks for, L the one Load asks for, anything else Edit's nine steps); each further byte
// is one key (a zero byte and the next one make a cursor or function key). Whatever was typed,
// the run ends, nothing but records is written, and each record written is one line that reads
// back the same, under a DOS name of the records folder, with fields the editor can have made:
// no control character, upper case where the editor makes it so, a drive letter, no
// redirection in a name, a program type and an icon of the catalogue, positions in range.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "base/name_checks.h"
#include "tests/fuzz/editor_run.h"

namespace {

using fuzz::check;

fuzz::EditorDrive& drive() {
  static fuzz::EditorDrive made;
  static const bool kept = (made.keep_as_start(), true);
  (void)kept;
  return made;
}

std::set<std::string> catalogue() {
  std::set<std::string> names = {""};
  for (const auto& e : std::filesystem::directory_iterator(drive().host("TOLVACGA/ICONS")))
    if (e.path().extension() == ".CGA") names.insert(e.path().filename().string());
  return names;
}

bool has_lower_case(const std::string& text) {
  return text.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
}

bool plain_text(const std::string& text, size_t limit) {
  if (text.size() > limit) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return false;
  return true;
}

bool position(const std::string& p, char last, bool edited) {
  if (!edited && p == "0") return true;
  return p.size() == 1 && p[0] >= '1' && p[0] <= last;
}

void check_record(const std::string& file, const std::string& bytes, bool edited) {
  const size_t dot = file.find('.');
  check(dot != std::string::npos && file.substr(dot) == ".PLF");
  const std::string stem = file.substr(0, dot);
  check(!stem.empty() && stem.size() <= 8 && !has_lower_case(stem));
  check(stem.find_first_of("*? ") == std::string::npos && !base::is_device_name(stem));

  base::PlfRecord r = fuzz::read_back(bytes);
  static const std::set<std::string> icons = catalogue();
  check(plain_text(r.description, 33));
  check(r.program_type == "DOS" || r.program_type == "TOLVA" || r.program_type == "MENU");
  check(icons.count(r.icon_name) == 1);
  check(r.drive == "c:" ||
        (r.drive.size() == 2 && r.drive[0] >= 'A' && r.drive[0] <= 'Z' && r.drive[1] == ':'));
  for (const std::string* name : {&r.directory, &r.file_name, &r.disk_to_request}) {
    check(plain_text(*name, 20) && !has_lower_case(*name));
  }
  check(!base::holds_redirection(r.directory));
  check(r.disk_to_request == "NONE" || r.drive == "A:" || r.drive == "B:");
  check(position(r.position_x, '9', edited) && position(r.position_y, '5', edited));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char command = data[0] == 'S' ? 's' : data[0] == 'L' ? 'l' : 'e';
  fuzz::EditorHost host(command, fuzz::keys_of(data + 1, size - 1));
  fuzz::run_editor(drive(), host);
  int records = 0;
  drive().check_and_restore([&](const std::string& file, const std::string& bytes) {
    ++records;
    check_record(file, bytes, command == 'e');
  });
  // Edit ends with the save as FUZZ; a name typed for Save or Load takes its place, and a
  // loaded record saved unchanged changes no file.
  check(command == 'e' ? records == 1 : records <= 2);
  return 0;
}
