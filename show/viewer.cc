#include "show/viewer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/field_reader.h"
#include "base/keyboard.h"
#include "base/whole_file.h"
#include "platform/dos/error.h"
#include "platform/dos/kernel.h"

namespace show {

namespace {

constexpr int kFirstTextRow = 2;
constexpr int kTextRows = 23;  // rows 2 to 24, between the two bars
constexpr size_t kWidth = base::Screen::kColumns;
// The bars in black on light grey, the text in light grey on black.
constexpr int kBarForeground = 0, kBarBackground = 7;
constexpr int kTextForeground = 7, kTextBackground = 0;
constexpr std::string_view kKeys = " Up Down PgUp PgDn Home End: move   Esc or Q: leave";

}  // namespace

Viewer::Viewer(const dos::ProgramStart& start) : rt_(start), tail_(start.tail) {}

int Viewer::run() {
  rt_.screen().set_text_mode();
  std::string name = base::without_outer_blanks(tail_);
  for (;;) {
    if (name.empty()) name = ask_for_name();
    if (name.empty()) break;
    if (load(name)) {
      page_through();
      break;
    }
    name.clear();
  }
  rt_.screen().set_text_mode();
  return 0;
}

std::string Viewer::ask_for_name() {
  rt_.screen().print(kPrompt, base::Eol::no);
  return base::without_outer_blanks(rt_.keyboard().line_input());
}

// The whole file (up to kMaxBytes) is read at once and closed; a name that is no file gives
// DOS's own message, as TYPE gives it.
bool Viewer::load(const std::string& name) {
  dos::Kernel& dos = rt_.dos();
  try {
    base::ReadFile file(dos, name);
    // A device would be read for ever (CON waits for keys), and is nothing to page through.
    if (dos.is_device(file.handle())) throw dos::Error(dos::Err::file_not_found);
    name_ = dos.full_name(name);
    bytes_.clear();
    cut_short_ = false;
    std::array<uint8_t, 16384> buffer;
    for (;;) {
      size_t n = dos.read(file.handle(), buffer);
      if (n == 0) break;
      size_t room = kMaxBytes - bytes_.size();
      bytes_.append(reinterpret_cast<const char*>(buffer.data()), std::min(n, room));
      if (n > room || (n == room && dos.read(file.handle(), std::span(buffer.data(), 1)) != 0)) {
        cut_short_ = true;
        break;
      }
    }
  } catch (const dos::Error& e) {
    rt_.screen().print(e.code() == dos::Err::permission_denied ? "Access denied" : "File not found",
                       base::Eol::yes);
    return false;
  }
  split_rows();
  return true;
}

// Lines end at LF (a CR just before it belongs to the end); every other byte is shown as its
// glyph. A line longer than the screen goes on in the rows below.
void Viewer::split_rows() {
  rows_.clear();
  size_t line = 1, start = 0;
  auto add_line = [&](size_t end) {
    size_t length = end - start;
    do {
      size_t piece = std::min(length, kWidth);
      rows_.push_back({start, piece, line});
      start += piece;
      length -= piece;
    } while (length > 0);
  };
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] != '\n') continue;
    add_line(i > start && bytes_[i - 1] == '\r' ? i - 1 : i);
    start = i + 1;
    ++line;
  }
  if (start < bytes_.size() || rows_.empty())
    add_line(bytes_.size());
  else
    --line;  // the file ends with its last line's end
  line_count_ = line;
  top_ = 0;
}

void Viewer::page_through() {
  const size_t last_top = rows_.size() > size_t(kTextRows) ? rows_.size() - kTextRows : 0;
  for (;;) {
    draw();
    std::string k = rt_.keyboard().wait_key();
    if (k == "q" || k == "Q" || k == std::string(1, base::key::kEscape)) return;
    if (!base::key::is_extended(k)) continue;
    switch (uint8_t(k[1])) {
      case base::key::kUp:
        if (top_ > 0) --top_;
        break;
      case base::key::kDown:
        top_ = std::min(top_ + 1, last_top);
        break;
      case base::key::kPageUp:
        top_ = top_ > size_t(kTextRows) ? top_ - kTextRows : 0;
        break;
      case base::key::kPageDown:
        top_ = std::min(top_ + kTextRows, last_top);
        break;
      case base::key::kHome:
        top_ = 0;
        break;
      case base::key::kEnd:
        top_ = last_top;
        break;
      default:
        break;
    }
  }
}

void Viewer::draw() {
  base::Screen& screen = rt_.screen();
  size_t line = rows_[top_].line;
  std::string where = "Line " + std::to_string(line) + " of " + std::to_string(line_count_);
  if (cut_short_) where += " (the first 4 MB)";
  draw_bar(1, " " + name_, where + " ");
  screen.set_text_colours(kTextForeground, kTextBackground);
  for (int r = 0; r < kTextRows; ++r) {
    size_t index = top_ + size_t(r);
    std::string_view text;
    if (index < rows_.size())
      text = std::string_view(bytes_).substr(rows_[index].offset, rows_[index].length);
    for (size_t c = 0; c < kWidth; ++c) {
      screen.locate(kFirstTextRow + r, int(c) + 1);
      screen.put_char_here(c < text.size() ? uint8_t(text[c]) : uint8_t(' '));
    }
  }
  draw_bar(base::Screen::kRows, kKeys, "");
  screen.locate(base::Screen::kRows, base::Screen::kColumns);
}

// A full-width bar: `left` from its first column, `right` ending at its last, the name cut
// where they would meet.
void Viewer::draw_bar(int row, std::string_view left, std::string_view right) {
  base::Screen& screen = rt_.screen();
  screen.set_text_colours(kBarForeground, kBarBackground);
  std::string bar(kWidth, ' ');
  std::string_view shown_left = left.substr(0, kWidth - std::min(kWidth, right.size() + 1));
  bar.replace(0, shown_left.size(), shown_left);
  bar.replace(kWidth - std::min(kWidth, right.size()), std::min(kWidth, right.size()),
              right.substr(0, kWidth));
  for (size_t c = 0; c < kWidth; ++c) {
    screen.locate(row, int(c) + 1);
    screen.put_char_here(uint8_t(bar[c]));
  }
}

void register_program(dos::ProgramTable& programs) {
  programs.add("show", [](const dos::ProgramStart& start) { return std::make_unique<Viewer>(start); });
}

}  // namespace show
