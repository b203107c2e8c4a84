#include "base/field_reader.h"

#include <memory>

#include "platform/dos/error.h"

namespace base {

namespace {

constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;
constexpr size_t kChunk = 512;

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

[[noreturn]] void past_end() { throw dos::Error(dos::Err::input_past_end); }

void append_checked(std::string& field, char c) {
  if (field.size() >= FieldReader::kMaxField) throw dos::Error(dos::Err::out_of_string_space);
  field.push_back(c);
}

void drop_trailing_blanks(std::string& field) {
  while (!field.empty() && field.back() == ' ') field.pop_back();
}

}  // namespace

FieldReader::FieldReader(Source source) : source_(std::move(source)) {}

FieldReader FieldReader::from_text(std::string_view text) {
  auto data = std::make_shared<std::string>(text);
  auto offset = std::make_shared<size_t>(0);
  return FieldReader([data, offset](std::span<uint8_t> out) {
    size_t n = std::min(out.size(), data->size() - *offset);
    std::copy_n(data->data() + *offset, n, out.data());
    *offset += n;
    return n;
  });
}

int FieldReader::peek(size_t ahead) {
  while (pos_ + ahead >= buffer_.size() && !source_done_) {
    if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    size_t got = source_(std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer_.data() + old), kChunk));
    buffer_.resize(old + got);
    if (got == 0) source_done_ = true;
  }
  if (pos_ + ahead >= buffer_.size()) return kEnd;
  int c = uint8_t(buffer_[pos_ + ahead]);
  return c == kCtrlZ ? kEnd : c;
}

int FieldReader::get() {
  int c = peek();
  if (c != kEnd) ++pos_;
  return c;
}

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
  if (peek() == '"') {
    ++pos_;
    for (int c = get(); c != '"' && c != kEnd; c = get()) append_checked(field, char(c));
    for (int c = peek(); c != kEnd && c != ',' && !is_line_end(c); c = peek()) ++pos_;
  } else {
    for (int c = peek(); c != kEnd && c != ',' && !is_line_end(c); c = peek()) {
      append_checked(field, char(c));
      ++pos_;
    }
    drop_trailing_blanks(field);
  }
  skip_past_delimiter();
  return field;
}

Number FieldReader::read_number() {
  skip_to_field_start();
  if (peek() == kEnd) past_end();
  std::string field;
  for (int c = peek(); c != kEnd && c != ' ' && c != ',' && !is_line_end(c); c = peek()) {
    append_checked(field, char(c));
    ++pos_;
  }
  while (peek() == ' ') ++pos_;
  skip_past_delimiter();
  return numeric_value(field);
}

std::string FieldReader::read_line() {
  if (peek() == kEnd) past_end();
  std::string line;
  for (int c = peek(); c != kEnd && !is_line_end(c); c = peek()) {
    append_checked(line, char(c));
    ++pos_;
  }
  skip_past_delimiter();
  return line;
}

std::string item_of_line(std::string_view line) {
  FieldReader reader = FieldReader::from_text(line);
  if (reader.at_end()) return {};
  return reader.read_text();
}

}  // namespace base
