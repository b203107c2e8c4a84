/*
 * Turns one line of text from the page into a PageEvent, or into nullopt when words are missing,
 * left over or unreadable. The line is cut at blanks, the first word picks the kind, and each kind
 * checks its own word count and numbers. Pointer places stay fractions until the end, when they
 * are scaled to the mouse driver's pixels.
 */
#include "frontends/web/page_event.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/os/float_text.h"

namespace web {

namespace {

constexpr int kMouseWidth = 640;
constexpr int kMouseHeight = 200;

int scaled(double fraction, int size) {
  // strtod also reads "nan" and "inf", which land on pixel 0. Otherwise, with size 640, 0.5 gives
  // 320 and 1.0 is held to 639.
  if (!std::isfinite(fraction)) return 0;
  // Clamped before the conversion: a fraction far off the canvas has no int pixel.
  return int(std::clamp(std::floor(fraction * size), 0.0, double(size - 1)));
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The whole word is the number, or it is no number.
template <typename Number>
bool whole_number(std::string_view word, Number& value) {
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // "12x" stops before the x and a number too big for the type sets the error, so both are
  // refused.
  return error == std::errc() && end == word.data() + word.size();
}

// Any text strtod reads, the whole word.
bool fraction(std::string_view word, double& value) {
  return !word.empty() && os::read_double(word, value) == word.size();
}

}  // namespace

int pointer_x(double fraction) { return scaled(fraction, kMouseWidth); }
int pointer_y(double fraction) { return scaled(fraction, kMouseHeight); }

std::optional<PageEvent> parse_page_event(std::string_view line) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at < line.size();) {
    if (is_space(line[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !is_space(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  if (words.empty()) return std::nullopt;
  const std::string_view kind = words[0];
  PageEvent e;
  double fx = 0, fy = 0;
  bool read = false;
  if (kind == "k") {
    e.kind = PageEvent::Kind::key;
    e.code = words.size() > 1 ? std::string(words[1]) : "";
    read = words.size() == 3 && whole_number(words[2], e.modifiers);
  } else if (kind == "u") {
    e.kind = PageEvent::Kind::modifiers;
    read = words.size() == 2 && whole_number(words[1], e.modifiers);
  } else if (kind == "m") {
    e.kind = PageEvent::Kind::move;
    read = words.size() == 3 && fraction(words[1], fx) && fraction(words[2], fy);
  } else if (kind == "b") {
    e.kind = PageEvent::Kind::button;
    int down = 0;
    // The count is tested first, so the indices after it stay within `words`.
    read = words.size() == 5 && whole_number(words[1], e.button) && whole_number(words[2], down) &&
           fraction(words[3], fx) && fraction(words[4], fy);
    if (e.button < 0 || e.button > 1) return std::nullopt;
    e.down = down != 0;
  } else if (kind == "p") {
    e.kind = PageEvent::Kind::picture;
    read = words.size() == 1;
  }
  if (!read) return std::nullopt;
  // Kinds without a place leave both fractions at 0 and so get 0, 0.
  e.x = pointer_x(fx);
  e.y = pointer_y(fy);
  return e;
}

}  // namespace web
