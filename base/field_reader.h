#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/numbers.h"

namespace base {

// Reads the fields of a sequential text file by the field reading rule:
// - blanks before a field are skipped, and so are line ends while no field has begun;
// - a text field that begins with a double quote runs to the next double quote; what follows
//   it up to the next comma or line end is skipped;
// - any other text field runs to the next comma or line end, blanks at its end dropped;
// - a number field runs to the next blank, comma or line end; its value is the numeric value
//   of that text;
// - reading when no field is left is a failure (error 62).
// Lines end with CR LF (a lone CR or LF is taken as a line end too); a Ctrl-Z byte marks the
// end of the file, as in DOS text files.
class FieldReader {
 public:
  // Fills the buffer it is given and returns how many bytes it put there; 0 at the end.
  using Source = std::function<size_t(std::span<uint8_t>)>;

  // `short_means_end`: a source that fills less than it was given is at its end (a file through
  // the kernel), so the reader does not ask it again.
  explicit FieldReader(Source source, bool short_means_end = false);
  // Reads from a text held in memory (typed lines, tests).
  static FieldReader from_text(std::string_view text);

  std::string read_text();
  Number read_number();
  // The rest of the current line as it stands, without its line end (error 62 at the end).
  std::string read_line();
  // True when no further field can be read. Consumes nothing.
  bool at_end();
  // Whether the last text field read was quoted and had more than blanks between its closing
  // quote and its delimiter (which the rule drops): no writer puts anything there.
  bool text_after_quote() const { return text_after_quote_; }

  // Longest field or line the reader takes; a longer one is out of string space (error 14).
  static constexpr size_t kMaxField = 32767;

 private:
  bool text_after_quote_ = false;
  static constexpr int kEnd = -1;
  static constexpr char kCtrlZ = 0x1A;

  // The byte `ahead` of the position, or kEnd at the end of the text (or a Ctrl-Z).
  int peek(size_t ahead = 0) {
    size_t at = pos_ + ahead;
    if (at < buffer_.size()) return buffer_[at] == kCtrlZ ? kEnd : uint8_t(buffer_[at]);
    return peek_more(ahead);
  }
  int peek_more(size_t ahead);
  bool fill();  // reads more of the source; false when it gave nothing
  int get();
  // What ends a field: a comma and a line end, a blank too for numbers; a double quote in a
  // quoted field; a line end for whole lines.
  enum class Stop { field, number, quote, line };
  // Moves the position up to the first stop byte (or the end), appending what it passes to
  // `field` unless that is null; past kMaxField the field is out of string space.
  void take_until(Stop stop, std::string* field, bool* passed_non_blank = nullptr);
  void skip_to_field_start();
  void skip_past_delimiter();

  Source source_;
  std::string buffer_;
  size_t pos_ = 0;
  bool source_done_ = false;
  bool short_means_end_ = false;
};

// The one text field of a typed line by the same rule (blanks at both ends dropped, a leading
// double quote opens a quoted field); empty when the line holds nothing.
std::string item_of_line(std::string_view line);
// The whole line without the blanks at either end, commas and quotes kept as typed.
std::string without_outer_blanks(std::string_view line);

}  // namespace base
