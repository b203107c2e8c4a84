// The editor's screen inside the frame, its prompt and message lines, and the questions asked
// with one key.
#include <algorithm>
#include <cctype>
#include <string>

#include "entryedit/entry_edit.h"

namespace entryedit {

namespace {

constexpr int kFirstColumn = 10;
constexpr int kPromptRow = 18;
constexpr int kMessageRow = 19;

// A field from a loaded record or a name from the catalogue can be longer than the frame is
// wide: what would run over the frame (and on into the rows below) is not shown.
std::string_view inside_frame(std::string_view text) {
  return text.substr(0, std::min(text.size(), size_t(EntryEdit::kLastInnerColumn - kFirstColumn + 1)));
}

}  // namespace

void EntryEdit::draw_editor_screen() {
  rt_.graphics().filled_box(67, 27, 504, 153, 0);
  base::Screen& s = rt_.screen();
  auto line = [&](int row, const std::string& text) {
    s.print_at(row, kFirstColumn, inside_frame(text), base::Eol::no);
  };
  const base::PlfRecord& r = plf_record_;
  line(5, "PLF Editor");
  line(7, "Edit  Save  Load  New  eXit");
  line(10, "Description: " + r.description);
  line(11, "Drive: " + r.drive + "  Directory: " + r.directory);
  line(12, "File name: " + r.file_name);
  line(13, "Disk to request: " + r.disk_to_request);
  line(14, "Program type: " + r.program_type);
  line(15, "Icon name: " + r.icon_name);
  line(16, "Screen Position X(1-9): " + r.position_x + "   Y(1-4): " + r.position_y);
}

void EntryEdit::prompt(std::string_view text) {
  rt_.screen().print_at(kPromptRow, kFirstColumn, inside_frame(text), base::Eol::no);
}

void EntryEdit::message(std::string_view text) {
  rt_.screen().print_at(kMessageRow, kFirstColumn, inside_frame(text), base::Eol::no);
}

char EntryEdit::wait_for_one_of(std::string_view accepted) {
  for (;;) {
    const std::string k = rt_.keyboard().wait_key();
    // Two-byte keys are no answers: Del's scan code is "S", the cursor keys' are "H", "K", "M", "P".
    if (base::key::is_extended(k)) continue;
    const char c = char(std::toupper(static_cast<unsigned char>(k[0])));
    if (accepted.find(c) != std::string_view::npos) return c;
  }
}

bool EntryEdit::confirm_yes_no(std::string_view prefix) {
  message(std::string(prefix) + "Are you sure (y/n)?");
  const char answer = wait_for_one_of("YN");
  message(std::string(35, ' '));
  return answer == 'Y';
}

void EntryEdit::discard_keys() {
  for (int i = 0; i < 25; ++i) rt_.keyboard().poll_key();
}

}  // namespace entryedit
