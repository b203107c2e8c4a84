#include "platform/host/code_page.h"

#include "platform/pc/glyph_rom.h"

namespace host {

namespace {

struct Relative {
  char32_t from;
  char32_t to;  // a character the code page has
};

// Characters the code page lacks, by the character that looks most like them.
// clang-format off
constexpr Relative kRelatives[] = {
    // Heavy, dashed and rounded box drawing as the light lines.
    {U'━', U'─'}, {U'┃', U'│'}, {U'┄', U'─'}, {U'┅', U'─'}, {U'┆', U'│'}, {U'┇', U'│'}, {U'┈', U'─'},
    {U'┉', U'─'}, {U'┊', U'│'}, {U'┋', U'│'}, {U'┏', U'┌'}, {U'┓', U'┐'}, {U'┗', U'└'}, {U'┛', U'┘'},
    {U'┣', U'├'}, {U'┫', U'┤'}, {U'┳', U'┬'}, {U'┻', U'┴'}, {U'╋', U'┼'}, {U'╭', U'┌'}, {U'╮', U'┐'},
    {U'╯', U'┘'}, {U'╰', U'└'}, {U'╴', U'─'}, {U'╶', U'─'}, {U'╵', U'│'}, {U'╷', U'│'}, {U'╸', U'─'},
    {U'╺', U'─'}, {U'╹', U'│'}, {U'╻', U'│'}, {U'╌', U'─'}, {U'╍', U'─'}, {U'╎', U'│'}, {U'╏', U'│'},
    // Blocks and marks.
    {U'▔', U'▀'}, {U'▁', U'▄'}, {U'▉', U'█'}, {U'▊', U'▌'}, {U'▋', U'▌'}, {U'▍', U'▌'}, {U'▎', U'▌'},
    {U'▏', U'▌'}, {U'▕', U'▐'}, {U'▇', U'█'}, {U'▆', U'▄'}, {U'▅', U'▄'}, {U'▃', U'▄'}, {U'▂', U'▄'},
    {U'●', U'•'}, {U'◆', U'♦'}, {U'✓', U'√'}, {U'✔', U'√'}, {U'×', U'x'}, {U'…', U'.'},
    // Punctuation.
    {U'‘', U'\''}, {U'’', U'\''}, {U'‚', U','}, {U'“', U'"'}, {U'”', U'"'}, {U'„', U'"'}, {U'‐', U'-'},
    {U'‑', U'-'}, {U'–', U'-'}, {U'—', U'-'}, {U'−', U'-'}, {U'‹', U'<'}, {U'›', U'>'}, {U'´', U'\''},
    {U'\u00A0', U' '}, {U'\u2002', U' '}, {U'\u2003', U' '}, {U'\u2009', U' '},
    // Greek the code page draws under another name.
    {U'β', U'ß'}, {U'μ', U'µ'}, {U'∑', U'Σ'}, {U'\u2126', U'Ω'}, {U'∈', U'ε'}, {U'ϕ', U'φ'},
    {U'∅', U'φ'}, {U'Π', U'π'}, {U'∏', U'π'},
    // Latin letters without their accent.
    {U'À', U'A'}, {U'Á', U'A'}, {U'Â', U'A'}, {U'Ã', U'A'}, {U'È', U'E'}, {U'Ê', U'E'}, {U'Ë', U'E'},
    {U'Ì', U'I'}, {U'Í', U'I'}, {U'Î', U'I'}, {U'Ï', U'I'}, {U'Ò', U'O'}, {U'Ó', U'O'}, {U'Ô', U'O'},
    {U'Õ', U'O'}, {U'Ø', U'O'}, {U'Ù', U'U'}, {U'Ú', U'U'}, {U'Û', U'U'}, {U'Ý', U'Y'}, {U'ã', U'a'},
    {U'õ', U'o'}, {U'ø', U'o'}, {U'ý', U'y'}, {U'Š', U'S'}, {U'š', U's'}, {U'Ž', U'Z'}, {U'ž', U'z'},
    {U'Č', U'C'}, {U'č', U'c'}, {U'Ł', U'L'}, {U'ł', U'l'}, {U'ő', U'ö'}, {U'ű', U'ü'}, {U'Œ', U'O'},
    {U'œ', U'o'},
};
// clang-format on

}  // namespace

CodePage::CodePage(const pc::GlyphRom& glyphs) {
  // Downwards, so that of two codes for one character the lower wins (0 and 32 are blanks).
  for (int code = 255; code >= 1; --code) {
    unicode_[code] = glyphs.unicode(uint8_t(code));
    codes_[unicode_[code]] = uint8_t(code);
  }
  unicode_[0] = U' ';
  for (int c = 32; c < 127; ++c) codes_[char32_t(c)] = uint8_t(c);
  for (const Relative& r : kRelatives) {
    auto it = codes_.find(r.to);
    if (it != codes_.end() && !codes_.count(r.from)) codes_[r.from] = it->second;
  }
}

uint8_t CodePage::to_code(char32_t c) const {
  if (c < 32) return c == 0 ? ' ' : kStandIn;
  auto it = codes_.find(c);
  return it == codes_.end() ? kStandIn : it->second;
}

}  // namespace host
