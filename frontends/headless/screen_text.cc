#include "frontends/headless/screen_text.h"

#include <array>
#include <optional>

#include "platform/pc/cga.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_adapter.h"

namespace headless {

namespace {

constexpr uint16_t kMonoCrtcBase = 0x3B4;
constexpr uint32_t kCgaBankOffset = 0x2000;
constexpr int kCgaBytesPerRow = 80;
constexpr size_t kCgaMemorySize = 16384;

char32_t cell_char(const pc::GlyphRom& glyphs, uint8_t code) {
  // NUL and 255 draw as blanks on the PC.
  if (code == 0 || code == 0xFF) return U' ';
  return char32_t(glyphs.unicode(code));
}

std::optional<uint8_t> recognise(const pc::GlyphRom& glyphs, const std::array<uint8_t, 8>& rows) {
  bool blank = true, full = true;
  for (uint8_t r : rows) {
    blank = blank && r == 0;
    full = full && r == 0xFF;
  }
  if (blank || full) return uint8_t(' ');  // a full cell is a blank in reverse
  if (auto code = glyphs.code_for_cga_glyph(rows)) return code;
  std::array<uint8_t, 8> inverted;
  for (size_t i = 0; i < rows.size(); ++i) inverted[i] = uint8_t(~rows[i]);
  return glyphs.code_for_cga_glyph(inverted);
}

// Straight from the adapter, whatever else the bus maps at B800.
uint8_t cga_byte(const pc::Cga& cga, uint32_t offset) { return cga.video_memory()[offset % pc::Cga::kMemorySize]; }

// One row of a 320x200 cell: 8 pixels of 2 bits in two bytes; any colour but the background inks.
uint8_t four_colour_row(const pc::Cga& m, uint32_t offset) {
  uint16_t word = uint16_t((cga_byte(m, offset) << 8) | cga_byte(m, offset + 1));
  uint8_t row = 0;
  for (int p = 0; p < 8; ++p)
    if ((word >> (14 - 2 * p)) & 3) row |= uint8_t(0x80 >> p);
  return row;
}

}  // namespace

std::vector<std::u32string> screen_text(pc::Machine& machine) {
  pc::BiosData& bda = machine.bda();
  const pc::GlyphRom& glyphs = machine.glyphs();
  std::vector<std::u32string> rows;
  if (machine.active_adapter().text_mode()) {
    int columns = bda.video_columns() == 40 ? 40 : 80;
    uint16_t segment = bda.crtc_base() == kMonoCrtcBase ? pc::kMonoSegment : pc::kCgaSegment;
    uint32_t base = pc::linear(segment, bda.video_page_start());
    for (int r = 0; r < kTextRows; ++r) {
      std::u32string row;
      for (int c = 0; c < columns; ++c)
        row += cell_char(glyphs, machine.memory().read8(base + uint32_t((r * columns + c) * 2)));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Graphics cells are only known on the CGA; another adapter's graphics show as unknown.
  const pc::Cga* cga = machine.cga();
  bool known = cga != nullptr && &machine.active_adapter() == cga;
  bool four_colours = known && !(cga->mode_control() & pc::Cga::kModeHighResolution);
  int columns = four_colours ? 40 : 80;
  for (int r = 0; r < kTextRows; ++r) {
    std::u32string row;
    for (int c = 0; c < columns; ++c) {
      if (!known) {
        row += U'?';
        continue;
      }
      std::array<uint8_t, 8> cell{};
      for (int i = 0; i < 8; ++i) {
        int y = r * 8 + i;
        uint32_t offset = uint32_t((y & 1) * kCgaBankOffset + (y >> 1) * kCgaBytesPerRow);
        cell[size_t(i)] = four_colours ? four_colour_row(*cga, offset + uint32_t(c * 2))
                                       : cga_byte(*cga, offset + uint32_t(c));
      }
      auto code = recognise(glyphs, cell);
      row += code ? cell_char(glyphs, *code) : U'?';
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string display_memory(pc::Machine& machine) {
  pc::BiosData& bda = machine.bda();
  std::string out;
  if (machine.active_adapter().text_mode()) {
    int columns = bda.video_columns() == 40 ? 40 : 80;
    uint16_t segment = bda.crtc_base() == kMonoCrtcBase ? pc::kMonoSegment : pc::kCgaSegment;
    uint32_t base = pc::linear(segment, bda.video_page_start());
    out.resize(size_t(columns) * kTextRows * 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = char(machine.memory().read8(base + uint32_t(i)));
  } else if (const pc::Cga* cga = machine.cga(); cga && &machine.active_adapter() == cga) {
    out.assign(reinterpret_cast<const char*>(cga->video_memory()), pc::Cga::kMemorySize);
  } else {
    // Another adapter's graphics: the 16 KiB the CPU sees at B800.
    out.resize(kCgaMemorySize);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = char(machine.memory().read8(pc::linear(pc::kCgaSegment, uint16_t(i))));
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u32string from_utf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto nb = static_cast<unsigned char>(text[i + size_t(k)]);
      if ((nb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (nb & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace headless
