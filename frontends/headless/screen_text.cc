#include "frontends/headless/screen_text.h"

#include <array>
#include <optional>

#include "platform/pc/glyph_rom.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_adapter.h"

namespace headless {

namespace {

char32_t cell_char(const pc::GlyphRom& glyphs, uint8_t code) {
  // NUL and 255 draw as blanks on the PC.
  if (code == 0 || code == 0xFF) return U' ';
  return char32_t(glyphs.unicode(code));
}

std::optional<uint8_t> recognise(const pc::GlyphRom& glyphs, const pc::TextCells::Ink& rows) {
  bool blank = true, full = true;
  for (uint8_t r : rows) {
    blank = blank && r == 0;
    full = full && r == 0xFF;
  }
  if (blank || full) return uint8_t(' ');  // a full cell is a blank in reverse
  if (auto code = glyphs.code_for_cga_glyph(rows)) return code;
  pc::TextCells::Ink inverted;
  for (size_t i = 0; i < rows.size(); ++i) inverted[i] = uint8_t(~rows[i]);
  return glyphs.code_for_cga_glyph(inverted);
}

}  // namespace

std::vector<std::u32string> screen_text(pc::Machine& machine) {
  const pc::GlyphRom& glyphs = machine.glyphs();
  const pc::TextCells cells = machine.active_adapter().text_cells();
  std::vector<std::u32string> rows;
  for (int r = 0; r < cells.rows; ++r) {
    std::u32string row;
    for (int c = 0; c < cells.columns; ++c) {
      const size_t i = size_t(r) * size_t(cells.columns) + size_t(c);
      if (!cells.graphics) {
        row += cell_char(glyphs, cells.codes[i]);
      } else if (i < cells.ink.size()) {
        auto code = recognise(glyphs, cells.ink[i]);
        row += code ? cell_char(glyphs, *code) : U'?';
      } else {
        row += U'?';  // a graphics layout without 8x8 cells
      }
    }
    rows.push_back(std::move(row));
  }
  while (rows.size() < size_t(kTextRows)) rows.emplace_back();
  return rows;
}

std::string display_memory(pc::Machine& machine) {
  std::vector<uint8_t> bytes = machine.active_adapter().display_memory();
  return std::string(bytes.begin(), bytes.end());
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
