/*
 * Turns the text of a headless script into checked commands, one a line. ScriptReader takes bytes
 * from a string or a read function, cuts them into lines and hands those that are neither blank
 * nor comments to parse_line(), which checks names, ranges and endings and fills a Command.
 * Mistakes end in a ScriptError with the line's number. Parsing goes on line by line as commands
 * are asked for, so a mistake further down shows up when it is reached; check_script() reads to
 * the end to find it beforehand.
 */
#include "frontends/headless/script.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/os/command_words.h"

namespace headless {

namespace {

// Pointer positions use the mouse driver's 640x200 space, while expect-pixel counts in picture
// pixels, hence the second pair of limits.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 200;
// The largest picture an adapter shows (the monochrome text screen).
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 350;
constexpr int kMaxKeyRepeat = 10000;
// Ten days of virtual time is far more than any scenario needs and keeps sums far from overflow.
constexpr int64_t kMaxWait_us = int64_t(10) * 24 * 3600 * 1'000'000;

// How long wait-text waits when the line gives no limit.
constexpr int64_t kDefaultTextWait_us = 10'000'000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads a line word by word; `rest` keeps what follows the word and the single blank after it.
class Words {
 public:
  explicit Words(std::string_view line) : s_(line) {}

  // Drops one blank after the word and leaves the others, so text can start with blanks: after
  // "type" in "type   hi" the rest is "  hi". At the end of the line it returns nothing and
  // empties the rest.
  std::optional<std::string_view> next() {
    size_t i = 0;
    while (i < s_.size() && is_blank(s_[i])) ++i;
    if (i == s_.size()) {
      s_ = {};
      return std::nullopt;
    }
    size_t j = i;
    while (j < s_.size() && !is_blank(s_[j])) ++j;
    std::string_view word = s_.substr(i, j - i);
    s_ = s_.substr(j < s_.size() ? j + 1 : j);
    return word;
  }
  std::string_view rest() const { return s_; }
  bool empty() const {
    return std::all_of(s_.begin(), s_.end(), [](char c) { return is_blank(c); });
  }

 private:
  std::string_view s_;
};

// The whole string has to be a number: "12x", an empty string and a value too large for 64 bits
// give nothing. from_chars takes a leading minus but no plus.
std::optional<int64_t> to_int(std::string_view s) {
  int64_t v = 0;
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes the arguments of one line in order and turns a missing or bad one into a ScriptError with
// that line's number. It views the text without copying, so the text must outlive it.
class LineParser {
 public:
  LineParser(int line, std::string_view text) : line_(line), words_(text) {}

  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

  std::string_view word(const char* what) {
    auto w = words_.next();
    if (!w) fail(std::string("missing ") + what);
    return *w;
  }
  // The limits are inclusive, and `high` must fit an int for the cast at the end to keep the
  // value.
  int number(const char* what, int64_t low, int64_t high) {
    std::string_view w = word(what);
    auto v = to_int(w);
    if (!v) fail(std::string(what) + " must be a whole number, not \"" + std::string(w) + "\"");
    if (*v < low || *v > high)
      fail(std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high));
    return int(*v);
  }
  // Hands over what is left exactly as it stands, blanks included, so it has to be the last
  // argument read.
  std::string rest_text(const char* what) {
    std::string_view r = words_.rest();
    if (r.empty()) fail(std::string("missing ") + what);
    return std::string(r);
  }
  // Called after the last argument, so that a surplus word is an error instead of being ignored.
  void end() {
    if (!words_.empty()) fail("unexpected \"" + std::string(*words_.next()) + "\" at the end of the line");
  }
  std::optional<std::string_view> optional_word() { return words_.next(); }
  bool at_end() const { return words_.empty(); }

  int line() const { return line_; }

 private:
  int line_;
  Words words_;
};

// Gives microseconds. "1.5s" has the whole part 1 and the digit "5", which is padded to 500000, so
// the result is 1,500,000. A digit is needed before the point: "0.5s" is read, ".5s" is refused.
int64_t parse_duration(LineParser& p) {
  std::string_view w = p.word("duration");
  std::string_view number = w;
  int64_t unit_us = 0;
  // "ms" is tried first because such a word also ends in "s".
  if (w.size() > 2 && w.substr(w.size() - 2) == "ms") {
    number = w.substr(0, w.size() - 2);
    unit_us = 1000;
  } else if (w.size() > 1 && w.back() == 's') {
    number = w.substr(0, w.size() - 1);
    unit_us = 1'000'000;
  } else {
    p.fail("duration must end in ms or s, as in 500ms or 2s");
  }
  // Whole and fractional parts; fractions only make sense with seconds.
  size_t dot = number.find('.');
  auto whole = to_int(number.substr(0, dot));
  int64_t fraction_us = 0;
  if (whole && dot != std::string_view::npos) {
    std::string_view digits = number.substr(dot + 1);
    // Six digits reach down to one microsecond; more could not be kept. Resetting `whole` sends a
    // bad fraction to the common error below.
    if (unit_us != 1'000'000 || digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      whole.reset();
    else {
      fraction_us = *to_int(digits);
      for (size_t i = digits.size(); i < 6; ++i) fraction_us *= 10;
    }
  }
  // The sign is looked at separately because "-0.5s" has the whole part -0, which reads as 0 and
  // would pass the test for negative values.
  if (!whole || *whole < 0 || number.front() == '-' || number.front() == '+')
    p.fail("bad duration \"" + std::string(w) + "\"");
  // Dividing the limit instead of multiplying the input avoids overflow. The second test is for
  // the fraction: 864000 s is exactly ten days and passes here, but 864000.5s is refused after the
  // sum.
  if (*whole > kMaxWait_us / unit_us) p.fail("duration too long (at most 10 days)");
  int64_t us = *whole * unit_us + fraction_us;
  if (us > kMaxWait_us) p.fail("duration too long (at most 10 days)");
  return us;
}

// A file name is the rest of the line, so it may contain blanks; those at its end are dropped.
// Nothing can follow it, which is why its callers do not call end().
std::string file_argument(LineParser& p) {
  std::string name = p.rest_text("file name");
  while (!name.empty() && is_blank(name.back())) name.pop_back();
  if (name.empty()) p.fail("missing file name");
  if (name.find('\0') != std::string::npos) p.fail("bad file name");
  return name;
}

bool ends_with_icase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

void check_printable(LineParser& p, std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) p.fail("only printable ASCII characters can be typed");
  }
}

// Expects the line without leading blanks or comments. Command names are matched in exact case,
// unlike key names and file endings. A new command must read its arguments in order and finish
// with end(), unless it takes the rest of the line.
Command parse_line(int line, std::string_view text) {
  LineParser p(line, text);
  Command c;
  c.line = line;
  std::string_view name = p.word("command");

  if (name == "key") {
    c.op = Op::key;
    std::string_view k = p.word("key name");
    // A single character is a key of its own and keeps its case; anything longer is looked up by
    // name.
    if (k.size() == 1) {
      check_printable(p, k);
      c.text = std::string(k);
    } else {
      auto& names = key_names();
      auto it = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return iequals(n, k); });
      if (it == names.end()) p.fail("unknown key \"" + std::string(k) + "\"");
      // The list's own spelling is stored, so "pgup" and "PGUP" both become "PgUp".
      c.text = std::string(*it);
    }
    if (!p.at_end()) c.count = p.number("key count", 1, kMaxKeyRepeat);
    p.end();
  } else if (name == "type") {
    c.op = Op::type;
    c.text = p.rest_text("text to type");
    check_printable(p, c.text);
  } else if (name == "click" || name == "move" || name == "press") {
    // The three share a position, but a move takes no button, so "move 10 20 right" fails in
    // end().
    c.op = name == "click" ? Op::click : name == "press" ? Op::press : Op::move;
    c.x = p.number("X", 0, kScreenWidth - 1);
    c.y = p.number("Y", 0, kScreenHeight - 1);
    if (c.op != Op::move) {
      if (auto b = p.optional_word()) {
        if (*b != "right") p.fail("expected \"right\" or nothing after the position");
        c.right = true;
      }
    }
    p.end();
  } else if (name == "release") {
    c.op = Op::release;
    if (auto b = p.optional_word()) {
      if (*b != "right") p.fail("expected \"right\" or nothing after release");
      c.right = true;
    }
    p.end();
  } else if (name == "wait") {
    c.op = Op::wait;
    c.duration_us = parse_duration(p);
    p.end();
  } else if (name == "display") {
    c.op = Op::display;
    std::string_view adapter = p.word("adapter");
    if (adapter != "cga" && adapter != "hercules") p.fail("expected \"cga\" or \"hercules\" after display");
    c.text = std::string(adapter);
    p.end();
  } else if (name == "idle" || name == "quit") {
    c.op = name == "idle" ? Op::idle : Op::quit;
    p.end();
  } else if (name == "time") {
    c.op = Op::time;
    std::string_view t = p.word("time of day");
    try {
      c.time_of_day_us = parse_time_of_day(t);
    } catch (const std::invalid_argument&) {
      p.fail("bad time \"" + std::string(t) + "\" (HH:MM:SS or HH:MM:SS.hh)");
    }
    p.end();
  } else if (name == "screenshot") {
    c.op = Op::screenshot;
    c.text = file_argument(p);
    if (!ends_with_icase(c.text, ".png") && !ends_with_icase(c.text, ".pbm"))
      p.fail("screenshot file must end in .png or .pbm");
  } else if (name == "dump-video" || name == "dump-text") {
    c.op = name == "dump-video" ? Op::dump_video : Op::dump_text;
    c.text = file_argument(p);
  } else if (name == "expect-picture") {
    c.op = Op::expect_picture;
    c.text = file_argument(p);
    if (!ends_with_icase(c.text, ".pbm")) p.fail("expect-picture needs a .pbm file");
  } else if (name == "expect-text" || name == "wait-text") {
    c.op = name == "expect-text" ? Op::expect_text : Op::wait_text;
    // Rows and columns count from 1 here, while the pixel and pointer positions count from 0.
    c.y = p.number("ROW", 1, 25);
    c.x = p.number("COL", 1, 80);
    c.text = p.rest_text("expected text");
    if (c.op == Op::wait_text) {
      // A last word that is a duration is the time limit.
      c.duration_us = kDefaultTextWait_us;
      size_t blank = c.text.find_last_of(" \t");
      // A text without a blank, or with one just at its start, is kept whole, so "wait-text 1 1
      // 2s" waits for "2s" itself.
      if (blank != std::string::npos && blank > 0) {
        // "Ready 2s" becomes the text "Ready" with a limit of two seconds. If the last word is no
        // duration, the error is dropped and the word stays in the text. To wait for text that
        // ends in a duration, add a limit: "done in 5s 10s" waits ten seconds for "done in 5s".
        LineParser limit(line, std::string_view(c.text).substr(blank + 1));
        try {
          c.duration_us = parse_duration(limit);
          c.text.resize(blank);
        } catch (const ScriptError&) {
        }
      }
    }
    // Columns are characters on screen: count UTF-8 lead bytes.
    int64_t width = std::count_if(c.text.begin(), c.text.end(),
                                  [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    // From column 78, three characters give 77 + 3 = 80 and fit; a fourth is refused.
    if (c.x - 1 + width > 80) p.fail("expected text runs past column 80");
  } else if (name == "expect-pixel") {
    c.op = Op::expect_pixel;
    c.x = p.number("X", 0, kPictureWidth - 1);
    c.y = p.number("Y", 0, kPictureHeight - 1);
    c.value = p.number("pixel value", 0, 1);
    p.end();
  } else {
    p.fail("unknown command \"" + std::string(name) + "\"");
  }
  return c;
}

}  // namespace

// Names need at least two characters, because parse_line takes a single one as a typed key. The
// list is static, so the reference and the views into it stay valid.
const std::vector<std::string_view>& key_names() {
  static const std::vector<std::string_view> names = {
      "Enter", "Esc", "Backspace", "Tab",  "Space", "Up",  "Down", "Left",   "Right",
      "Home",  "End", "PgUp",      "PgDn", "Ins",   "Del", "F1",   "F2",     "F3",
      "F4",    "F5",  "F6",        "F7",   "F8",    "F9",  "F10",  "Ctrl-C", "Ctrl-Break"};
  return names;
}

// Collects the words of lines that start with "#!" in their first column, wherever they are in the
// text. The command reader skips the same lines as comments, so the two passes do not disturb each
// other.
std::vector<std::vector<std::string>> script_header(std::string_view text) {
  std::vector<std::vector<std::string>> header;
  int number = 0;
  // Lines end at each LF; a last line needs none.
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Other lines are counted too, so that an error names the line's place in the whole text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("#!")) continue;
    std::optional<std::vector<std::string>> words = os::split_words(line.substr(2));
    if (!words) throw ScriptError(number, "unclosed quote in a header line");
    header.push_back(std::move(*words));
  }
  return header;
}

// Takes exactly HH:MM:SS or HH:MM:SS.hh and returns microseconds since midnight: "12:30:05.25" is
// 45005 s and 25 hundredths, 45,005,250,000 in all. Throws std::invalid_argument, which parse_line
// turns into an error with a line number.
int64_t parse_time_of_day(std::string_view t) {
  auto field = [&](size_t at, int high) {
    if (at + 2 > t.size() || !std::isdigit(static_cast<unsigned char>(t[at])) ||
        !std::isdigit(static_cast<unsigned char>(t[at + 1])))
      throw std::invalid_argument("time");
    int v = (t[at] - '0') * 10 + (t[at + 1] - '0');
    if (v > high) throw std::invalid_argument("time");
    return int64_t(v);
  };
  // The length is settled first, so the separators can be indexed without further checks.
  if (t.size() != 8 && t.size() != 11) throw std::invalid_argument("time");
  if (t[2] != ':' || t[5] != ':') throw std::invalid_argument("time");
  int64_t us = (field(0, 23) * 3600 + field(3, 59) * 60 + field(6, 59)) * 1'000'000;
  if (t.size() == 11) {
    if (t[8] != '.') throw std::invalid_argument("time");
    us += field(9, 99) * 10'000;
  }
  return us;
}

// Gives back the bytes that were read in search of a byte order mark and turned out to be script
// text, then goes on with the source.
int ScriptReader::next_byte() {
  if (!pending_.empty()) {
    int c = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return c;
  }
  return read_byte();
}

// The text is viewed, not copied, so it must outlive the reader.
ScriptReader::ScriptReader(std::string_view text) : block_(text) {}

int ScriptReader::read_byte() {
  // A new block is fetched only when the old one is used up, because `block_` points into
  // `buffer_`, which the read overwrites. For a script given as text there is no read function,
  // and an empty block is the end.
  if (block_.empty() && read_) {
    constexpr size_t kBlock = 4096;
    buffer_.resize(kBlock);
    long n = read_(buffer_.data(), kBlock);
    // The line being read has not been counted yet, hence the + 1 here and in next_line().
    if (n < 0) throw ScriptError(line_ + 1, "the script cannot be read");
    block_ = std::string_view(buffer_.data(), size_t(n));
    // At its end a source is not asked again.
    if (n == 0) read_ = nullptr;
  }
  if (block_.empty()) return -1;
  int c = static_cast<unsigned char>(block_.front());
  block_.remove_prefix(1);
  return c;
}

// The descriptor stays the caller's: it has to be open as long as the function is used, and is not
// closed here. A read interrupted by a signal is tried again; other errors come back negative.
ScriptReader::Read read_descriptor(int fd) {
  return [fd](char* buffer, size_t size) -> long {
    for (;;) {
      ssize_t n = ::read(fd, buffer, size);
      if (n >= 0 || errno != EINTR) return long(n);
    }
  };
}

std::optional<std::string> ScriptReader::next_line() {
  constexpr int kEnd = -1, kCtrlZ = 0x1A;
  if (ended_) return std::nullopt;
  if (!started_) {
    started_ = true;
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Reading stops at the first byte that does not fit the mark. Whatever was read waits in
    // `pending_`, so a script starting with "key" loses nothing, and a complete mark is thrown
    // away.
    for (char b : kBom) {
      int c = read_byte();
      if (c == kEnd) break;
      pending_ += char(c);
      if (char(c) != b) break;
    }
    if (pending_ == kBom) pending_.clear();
  }
  std::string line;
  for (;;) {
    int c = next_byte();
    // The LF of a CR LF pair ends nothing more; it is not waited for, so a CR alone ends a line
    // at once even from a pipe.
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') continue;
    }
    // Ctrl-Z ends the script like the end of the file, and what follows it is not parsed. A last
    // line without a line end is still returned; `ended_` makes the next call return nothing.
    if (c == kEnd || c == kCtrlZ) {
      ended_ = true;
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      after_cr_ = true;
      break;
    }
    if (c == 0) throw ScriptError(line_ + 1, "NUL character in the line");
    // Tested before the character is added, so a line of exactly the maximum length is accepted.
    if (line.size() == kMaxLineLength)
      throw ScriptError(line_ + 1, "line longer than " + std::to_string(kMaxLineLength) + " characters");
    line += char(c);
  }
  ++line_;
  return line;
}

std::optional<Command> ScriptReader::next() {
  while (std::optional<std::string> l = next_line()) {
    std::string_view text = *l;
    size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    // Skipped lines have been counted by next_line(), so the numbers in errors agree with the
    // file.
    if (first == text.size() || text[first] == '#') continue;
    return parse_line(line_, text.substr(first));
  }
  return std::nullopt;
}

// Parses the whole text at once, so one bad line throws and no commands are returned.
Script parse_script(std::string_view text) {
  ScriptReader reader(text);
  Script script;
  while (std::optional<Command> c = reader.next()) script.commands.push_back(std::move(*c));
  script.line_count = reader.line_count();
  return script;
}

// Parses to the end and discards the commands; the first mistake throws. The source is used up by
// this, so running the script afterwards needs a fresh one.
void check_script(ScriptReader::Read read) {
  ScriptReader reader(std::move(read));
  while (reader.next()) {
  }
}

}  // namespace headless
