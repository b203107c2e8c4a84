// Icon catalogues (\TOLVACGA\ICONS\ICONS.DAT) as the PLF editor finds them when iconscan left
// the file alone: the first byte is how many times the icon selection is moved down, the rest
// is the catalogue. The editor makes a record with the icon it selected and saves it. Whatever
// the catalogue holds, the start succeeds, the selection walks round the first 256 lines (a
// line ends at CR LF, CR or LF; Ctrl-Z or nothing but blanks and line ends after it ends the
// list; blanks round a name are dropped), the record holds exactly the name selected or, when
// that name cannot be stored, nothing is written; and the editor writes only inside its frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/headless/screen_text.h"
#include "tests/fuzz/editor_run.h"

namespace {

using fuzz::check;

fuzz::EditorDrive& drive() {
  static fuzz::EditorDrive made;
  static const bool kept = [] {
    // The catalogue builder leaves the catalogue as each input has it.
    std::filesystem::remove(made.host("TOLVACGA/ICONSCAN.EXE"));
    os::write_host_file(made.host("TOLVACGA/ICONSCAN.BAT"), "");
    return true;
  }();
  (void)kept;
  return made;
}

bool only_blanks_and_line_ends(std::string_view rest) {
  return rest.find_first_not_of(" \r\n") == std::string_view::npos;
}

std::string without_blanks_round(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(line.substr(first, line.find_last_not_of(' ') - first + 1));
}

std::vector<std::string> names_in(std::string_view catalogue) {
  catalogue = catalogue.substr(0, catalogue.find('\x1a'));
  std::vector<std::string> names;
  while (names.size() < 256 && !only_blanks_and_line_ends(catalogue)) {
    const size_t end = std::min(catalogue.find_first_of("\r\n"), catalogue.size());
    names.push_back(without_blanks_round(catalogue.substr(0, end)));
    size_t next = end;
    if (next < catalogue.size()) next += catalogue.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    catalogue.remove_prefix(next);
  }
  return names;
}

// The frame with its border covers text columns 8 to 65 and rows 3 to 20: the rest stays blank.
void check_outside_frame(pc::Machine& machine) {
  if (machine.active_adapter().text_mode()) return;
  const std::vector<std::u32string> rows = headless::screen_text(machine);
  for (size_t row = 0; row < rows.size(); ++row) {
    const bool frame_rows = row >= 2 && row <= 19;
    for (size_t column = 0; column < rows[row].size(); ++column) {
      const bool inside = frame_rows && column >= 7 && column <= 64;
      if (!inside) check(rows[row][column] == U' ');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int downs = data[0];
  const std::string catalogue(reinterpret_cast<const char*>(data + 1), size - 1);
  os::write_host_file(drive().host("TOLVACGA/ICONS/ICONS.DAT"), catalogue);
  drive().keep_as_start();

  // Four fields left as they are, a DOS program, the icon, and the place (1, 1).
  std::string typed = "\r\r\r\r1x";
  typed += std::string(size_t(downs) * 2, '\0');
  for (int i = 0; i < downs; ++i) typed[6 + size_t(i) * 2 + 1] = char(pc::scan::down);
  typed += "\r1\r1\r";
  fuzz::EditorHost host('e',
                        fuzz::keys_of(reinterpret_cast<const uint8_t*>(typed.data()), typed.size(), 1000));
  host.on_wait = check_outside_frame;
  fuzz::run_editor(drive(), host);
  check(!host.failed_start());

  const std::vector<std::string> names = names_in(catalogue);
  const std::string selected = names.empty() ? "" : names[size_t(downs) % names.size()];
  std::string saved;
  drive().check_and_restore([&](const std::string& file, const std::string& bytes) {
    check(file == "FUZZ.PLF" && saved.empty());
    saved = bytes;
  });
  if (selected.find('"') != std::string::npos) {
    check(saved.empty());
  } else {
    check(fuzz::read_back(saved).icon_name == selected);
  }
  return 0;
}
