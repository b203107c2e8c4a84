/*
 * Turns one line of words from the page into a PageEvent. The first word picks the kind and each
 * kind reads its own fields; the stream's fail state is tested once after them, so a missing or
 * malformed number rejects the line. Pointer fractions become pixels of a fixed grid.
 */
#include "frontends/web/page_event.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace web {

namespace {

constexpr int kMouseWidth = 640;
constexpr int kMouseHeight = 200;

int scaled(double fraction, int size) {
  // Over a size of 640, 0.5 gives 320 and 1.0 is held at 639; NaN and infinity give 0.
  if (!std::isfinite(fraction)) return 0;
  // Clamped before the conversion: a fraction far off the canvas has no int pixel.
  return int(std::clamp(std::floor(fraction * size), 0.0, double(size - 1)));
}

}  // namespace

int pointer_x(double fraction) { return scaled(fraction, kMouseWidth); }
int pointer_y(double fraction) { return scaled(fraction, kMouseHeight); }

std::optional<PageEvent> parse_page_event(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::string kind;
  in >> kind;
  PageEvent e;
  double fx = 0, fy = 0;
  if (kind == "k") {
    e.kind = PageEvent::Kind::key;
    in >> e.code >> e.modifiers;
  } else if (kind == "u") {
    e.kind = PageEvent::Kind::modifiers;
    in >> e.modifiers;
  } else if (kind == "m") {
    e.kind = PageEvent::Kind::move;
    in >> fx >> fy;
  } else if (kind == "b") {
    e.kind = PageEvent::Kind::button;
    int down = 0;
    in >> e.button >> down >> fx >> fy;
    if (e.button < 0 || e.button > 1) return std::nullopt;
    e.down = down != 0;
  } else if (kind == "p") {
    e.kind = PageEvent::Kind::picture;
  } else {
    return std::nullopt;
  }
  if (in.fail()) return std::nullopt;
  std::string extra;
  // The field count must be exact: "p x" is rejected.
  if (in >> extra) return std::nullopt;
  e.x = pointer_x(fx);
  e.y = pointer_y(fy);
  return e;
}

}  // namespace web
