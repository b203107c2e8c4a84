/*
 * Turns what the active adapter shows into rows of characters, and copies its display memory into
 * a string. In a text mode the cell codes go straight to the glyph table; in a graphics mode a
 * cell's pixel rows are first matched to a code, which then takes the same path.
 */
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

// The cell is tried as drawn before it is tried inverted, so a shape that matches both ways gets
// its upright code.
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
      // Cells are stored row by row: with 80 columns, row 2, column 5 (both from 0) is cell 165.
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

}  // namespace headless
