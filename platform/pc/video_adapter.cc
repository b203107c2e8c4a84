/*
 * Decides which rows of a frontend's picture need drawing again, and whether a frame may have
 * changed at all. render_changes() describes the present picture through scan_out(), compares it
 * with what DrawnFrom recorded last time, and either calls render() for everything or redraws
 * single rows through the adapter's row methods. A DrawnFrom belongs to one Picture, so the two
 * must be passed together each time. ChangeWatch is the coarser test, a number that moves with
 * register writes and memory contents.
 */
#include "platform/pc/video_adapter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/pc/crtc.h"

namespace pc {

uint32_t palette_rgb(uint8_t index) {
  // The RGBI monitor's colours; dark yellow is shown as brown, as the monitor does.
  static constexpr uint32_t kColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kColours[index & 0x0F];
}

namespace {

// The 6845's fourteen address lines: the cursor matches a character's address in these bits.
constexpr uint32_t kAddressMask = 0x3FFF;
constexpr uint8_t kBlinkAttribute = 0x80;

// The bytes one row of the picture reads: `count` from `offset` on, wrapping round the `wrap`
// bytes from `base`.
struct Span {
  // offset must be below wrap and count at most wrap; then a span wraps no more than once.
  uint32_t base, wrap, offset, count;
};

// With wrap 0x4000, offset 0x3FC0 and count 160, the first 64 bytes are compared at the end of the
// bank and the other 96 from its base.
bool differs(const uint8_t* memory, const uint8_t* drawn, const Span& s) {
  const uint32_t first = std::min(s.count, s.wrap - s.offset);
  memory += s.base;
  drawn += s.base;
  return std::memcmp(memory + s.offset, drawn + s.offset, first) != 0 ||
         (first < s.count && std::memcmp(memory, drawn, s.count - first) != 0);
}

void copy(const uint8_t* memory, uint8_t* drawn, const Span& s) {
  const uint32_t first = std::min(s.count, s.wrap - s.offset);
  memory += s.base;
  drawn += s.base;
  std::memcpy(drawn + s.offset, memory + s.offset, first);
  std::memcpy(drawn, memory, s.count - first);
}

}  // namespace

void VideoAdapter::render_changes(Picture& out, DrawnFrom& from, bool blink_on,
                                  std::vector<uint8_t>& changed_rows) const {
  const ScanOut scan = scan_out();
  const Crtc6845& crtc = *scan.crtc;
  const uint32_t start = crtc.start_address();
  // A difference in any of these can affect every row, so it forces a full redraw; the start
  // address is among them, so hardware scrolling does too.
  const std::array<uint32_t, 12> picture = {
      scan.colours[0],
      scan.colours[1],
      uint32_t(scan.enabled) | uint32_t(scan.text) << 1 | uint32_t(scan.blink) << 2,
      start,
      uint32_t(scan.width),
      uint32_t(scan.height),
      uint32_t(scan.columns),
      uint32_t(scan.rows),
      uint32_t(scan.lines_per_row),
      scan.page,
      scan.wrap,
      uint32_t(scan.banks),
  };
  const uint32_t cursor = crtc.cursor_address() & kAddressMask;
  uint32_t cursor_lines = 0;
  for (int line = 0; line < scan.lines_per_row && line < 32; ++line)
    if (crtc.cursor_covers_line(line, scan.lines_per_row)) cursor_lines |= 1u << line;
  const bool whole =
      !from.valid || picture != from.picture || out.width != scan.width || out.height != scan.height ||
      out.pixels.size() != size_t(std::max(scan.width, 0)) * size_t(std::max(scan.height, 0)) ||
      from.memory.size() != scan.memory_size;
  changed_rows.assign(size_t(std::max(scan.height, 0)), whole ? 1 : 0);
  if (whole) {
    render(out, blink_on);
    from.memory.assign(scan.memory, scan.memory + scan.memory_size);
  } else if (scan.enabled) {
    // A text row covers its cell's scan lines; a graphics row is one scan line.
    const int lines = scan.text ? scan.lines_per_row : 1;
    const int units = std::min(scan.text ? scan.rows : scan.height, scan.height / lines);
    const uint32_t row_bytes = std::min(uint32_t(scan.columns) * 2, scan.wrap);
    auto span_of = [&](int unit) {
      const int row = scan.text ? unit : unit / scan.lines_per_row;
      const uint32_t bank = scan.text ? 0 : uint32_t(unit % scan.lines_per_row % scan.banks);
      return Span{scan.page + bank * scan.wrap, scan.wrap,
                  (start + uint32_t(row * scan.columns)) * 2 % scan.wrap, row_bytes};
    };
    const bool cursor_moved = scan.text && (cursor != from.cursor || cursor_lines != from.cursor_lines ||
                                            blink_on != from.blink_on);
    const bool blink_turned = scan.text && scan.blink && blink_on != from.blink_on;
    auto cursor_row = [&](uint32_t address) {
      // Unsigned wrap and the mask keep this right when the screen runs over the end of the
      // address range: start 0x3FF0 and cursor 0x0005 give cell 21. A result of -1 means the
      // cursor is off the screen.
      const uint32_t cell = (address - start) & kAddressMask;
      return cell < uint32_t(scan.rows * scan.columns) ? int(cell) / scan.columns : -1;
    };
    const int old_cursor = cursor_row(from.cursor), new_cursor = cursor_row(cursor);
    // Every row is compared before any is brought up to date: rows a layout makes share
    // memory all see the change.
    for (int unit = 0; unit < units; ++unit) {
      bool dirty = differs(scan.memory, from.memory.data(), span_of(unit)) ||
                   (cursor_moved && (unit == old_cursor || unit == new_cursor));
      // Blinking text looks different when the phase turns though its memory is the same; one such
      // cell is enough to mark the row.
      for (int column = 0; !dirty && blink_turned && column < scan.columns; ++column)
        dirty =
            scan.memory[scan.page + ((start + uint32_t(unit * scan.columns + column)) * 2 + 1) % scan.wrap] &
            kBlinkAttribute;
      // Only the unit's first scan line is flagged here; the second pass spreads the flag over the
      // rest.
      changed_rows[size_t(unit * lines)] = dirty;
    }
    for (int unit = 0; unit < units; ++unit) {
      if (!changed_rows[size_t(unit * lines)]) continue;
      copy(scan.memory, from.memory.data(), span_of(unit));
      if (scan.text)
        render_text_row(out, unit, blink_on);
      else
        render_graphics_line(out, unit);
      std::fill_n(changed_rows.begin() + unit * lines, lines, 1);
    }
  }
  // Video off: the picture stays black, and turning it on draws it all.
  from.picture = picture;
  from.cursor = cursor;
  from.cursor_lines = cursor_lines;
  from.blink_on = blink_on;
  from.valid = true;
}

// The remembered write count starts at all ones, so the first stamp() counts as a change although
// the copy is zeroed.
ChangeWatch::ChangeWatch(size_t memory_size) : size_(memory_size), seen_memory_(new uint8_t[memory_size]()) {}

uint64_t ChangeWatch::stamp(const uint8_t* memory, uint64_t register_writes) {
  // A changed write count settles it without the compare; rewriting a register with its old value
  // therefore moves the stamp too.
  if (register_writes != seen_register_writes_ || std::memcmp(seen_memory_.get(), memory, size_) != 0) {
    seen_register_writes_ = register_writes;
    std::memcpy(seen_memory_.get(), memory, size_);
    ++stamp_;
  }
  return stamp_;
}

}  // namespace pc
