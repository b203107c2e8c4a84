/*
 * Splits the bytes of a source into text fields, numbers and lines. pos_ marks the next unread
 * byte of buffer_: peek looks ahead from it, take_until moves it in runs up to a stop byte, and
 * both call fill when the buffer runs short. A field read skips leading blanks and line ends,
 * fails at the end, takes its run and then consumes one delimiter, so the next read starts just
 * behind it. A Ctrl-Z is not stepped over, so every later read sees the end there too.
 */
#include "base/field_reader.h"

#include <array>
#include <memory>

#include "platform/dos/error.h"

namespace base {

namespace {

// Most files read whole are a few kilobytes (an icon is about 2 KB): one read takes them.
constexpr size_t kChunk = 4096;

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

[[noreturn]] void past_end() { throw dos::Error(dos::Err::input_past_end); }

void drop_trailing_blanks(std::string& field) {
  while (!field.empty() && field.back() == ' ') field.pop_back();
}

}  // namespace

FieldReader::FieldReader(Source source, bool short_means_end)
    : source_(std::move(source)), short_means_end_(short_means_end) {}

FieldReader FieldReader::from_text(std::string_view text) {
  // The text is copied so that the caller's view may end first; the offset is shared so that
  // copies of the std::function go on from the same place.
  auto data = std::make_shared<std::string>(text);
  auto offset = std::make_shared<size_t>(0);
  return FieldReader([data, offset](std::span<uint8_t> out) {
    size_t n = std::min(out.size(), data->size() - *offset);
    std::copy_n(data->data() + *offset, n, out.data());
    *offset += n;
    return n;
  });
}

bool FieldReader::fill() {
  if (source_done_) return false;
  // Read bytes are dropped only once they make up half the buffer, so the erase moves no more than
  // was consumed: at 3000 of 4096, 1096 bytes. This shifts indices, so callers take pos_ afresh
  // after a fill.
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  size_t got = source_(std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer_.data() + old), kChunk));
  buffer_.resize(old + got);
  // With short_means_end_, a 2048-byte file is finished after one call.
  if (got == 0 || (short_means_end_ && got < kChunk)) source_done_ = true;
  return got != 0;
}

int FieldReader::peek_more(size_t ahead) {
  // One fill may bring fewer bytes than `ahead` needs, hence the loop.
  while (pos_ + ahead >= buffer_.size())
    if (!fill()) return kEnd;
  return peek(ahead);
}

void FieldReader::take_until(Stop stop, std::string* field, bool* passed_non_blank) {
  // One table of stop bytes for each kind of field; Ctrl-Z ends every field.
  static const auto tables = [] {
    // One row for each Stop, indexed by its value; a new Stop needs a larger array and its own
    // stop bytes.
    std::array<std::array<bool, 256>, 4> t{};
    for (auto& row : t) row[uint8_t(kCtrlZ)] = true;
    for (Stop s : {Stop::field, Stop::number, Stop::line}) t[size_t(s)]['\r'] = t[size_t(s)]['\n'] = true;
    t[size_t(Stop::field)][','] = t[size_t(Stop::number)][','] = true;
    t[size_t(Stop::number)][' '] = true;
    t[size_t(Stop::quote)]['"'] = true;
    return t;
  }();
  const std::array<bool, 256>& stops = tables[size_t(stop)];
  for (;;) {
    // Running out of source is no error here: a last field without a delimiter is complete.
    if (pos_ >= buffer_.size() && !fill()) return;
    size_t start = pos_;
    size_t end = start;
    while (end < buffer_.size() && !stops[uint8_t(buffer_[end])]) ++end;
    // The flag is only ever raised, so the caller must clear it first.
    if (passed_non_blank)
      for (size_t i = start; i < end && !*passed_non_blank; ++i) *passed_non_blank = buffer_[i] != ' ';
    if (field) {
      // With 32000 characters held and a run of 1000, 767 are appended before the failure, and the
      // position stays behind those taken.
      size_t room = kMaxField - field->size();
      if (end - start > room) {
        field->append(buffer_, start, room);
        pos_ = start + room;
        throw dos::Error(dos::Err::out_of_string_space);
      }
      field->append(buffer_, start, end - start);
    }
    pos_ = end;
    if (end < buffer_.size()) return;  // at a stop or a Ctrl-Z
  }
}

int FieldReader::get() {
  int c = peek();
  if (c != kEnd) ++pos_;
  return c;
}

// Commas are not skipped, so "A,,B" reads as A, an empty field and B.
void FieldReader::skip_to_field_start() {
  for (int c = peek(); c == ' ' || is_line_end(c); c = peek()) ++pos_;
}

// Consumes one comma or one line end (CR LF, CR or LF) if it is next.
void FieldReader::skip_past_delimiter() {
  int c = peek();
  if (c == ',') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (peek() == '\n') ++pos_;
  } else if (c == '\n') {
    ++pos_;
  }
}

// Skips the same bytes as skip_to_field_start but through peek, so that the position stays put;
// the two must agree.
bool FieldReader::at_end() {
  for (size_t i = 0;; ++i) {
    int c = peek(i);
    if (c == kEnd) return true;
    if (c != ' ' && !is_line_end(c)) return false;
  }
}

std::string FieldReader::read_text() {
  skip_to_field_start();
  if (peek() == kEnd) past_end();
  std::string field;
  text_after_quote_ = false;
  if (peek() == '"') {
    ++pos_;
    // Commas and line ends do not stop a quoted field; without a closing quote it runs to the end
    // of the text.
    take_until(Stop::quote, &field);
    get();  // the closing quote
    take_until(Stop::field, nullptr, &text_after_quote_);
  } else {
    take_until(Stop::field, &field);
    drop_trailing_blanks(field);
  }
  skip_past_delimiter();
  return field;
}

// Blanks after the digits and one delimiter go together: "12 ,5" and "12 5" both give 12, then 5.
Number FieldReader::read_number() {
  skip_to_field_start();
  if (peek() == kEnd) past_end();
  std::string field;
  take_until(Stop::number, &field);
  while (peek() == ' ') ++pos_;
  skip_past_delimiter();
  return numeric_value(field);
}

// Nothing is skipped first, so an empty line comes back as an empty string.
std::string FieldReader::read_line() {
  if (peek() == kEnd) past_end();
  std::string line;
  take_until(Stop::line, &line);
  skip_past_delimiter();
  return line;
}

std::string item_of_line(std::string_view line) {
  FieldReader reader = FieldReader::from_text(line);
  // Without this check read_text would throw on a blank line.
  if (reader.at_end()) return {};
  return reader.read_text();
}

std::string without_outer_blanks(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(line.substr(first, line.find_last_not_of(' ') - first + 1));
}

}  // namespace base
