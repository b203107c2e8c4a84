// The web page's input event lines to web::parse_page_event: an event it accepts points inside
// the driver's 640x200, names a button 0 or 1, and its own plain line reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "frontends/web/page_event.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A place in the driver's units as a fraction of the canvas that falls inside that pixel.
std::string fraction(int place, int size) { return std::to_string((place + 0.5) / size); }

std::string plain_line(const web::PageEvent& e) {
  using Kind = web::PageEvent::Kind;
  switch (e.kind) {
    case Kind::key:
      return "k " + e.code + " " + std::to_string(e.modifiers);
    case Kind::modifiers:
      return "u " + std::to_string(e.modifiers);
    case Kind::move:
      return "m " + fraction(e.x, 640) + " " + fraction(e.y, 200);
    case Kind::button:
      return "b " + std::to_string(e.button) + (e.down ? " 1 " : " 0 ") + fraction(e.x, 640) + " " +
             fraction(e.y, 200);
    case Kind::picture:
      return "p";
  }
  return {};
}

bool same(const web::PageEvent& a, const web::PageEvent& b) {
  return a.kind == b.kind && a.code == b.code && a.modifiers == b.modifiers && a.button == b.button &&
         a.down == b.down && a.x == b.x && a.y == b.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::optional<web::PageEvent> event = web::parse_page_event(line);
  if (!event) return 0;
  check(event->x >= 0 && event->x < 640 && event->y >= 0 && event->y < 200);
  check(event->button == 0 || event->button == 1);
  if (event->kind == web::PageEvent::Kind::key) {
    check(!event->code.empty());
    check(event->code.find_first_of(" \t\n\v\f\r") == std::string::npos);
  }
  std::optional<web::PageEvent> again = web::parse_page_event(plain_line(*event));
  check(again.has_value() && same(*again, *event));
  return 0;
}
