#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/pc/bda.h"
#include "platform/pc/cga.h"
#include "platform/pc/crtc.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/hercules.h"
#include "tests/pc/video_machine.h"

namespace pc {
namespace {

using testing::VideoMachine;

constexpr uint32_t kMono = 0xB0000, kColour = 0xB8000;

bool answers(Memory& mem, uint32_t at) {
  uint8_t saved = mem.read8(at);
  mem.write8(at, 0x55);
  bool ok = mem.read8(at) == 0x55;
  mem.write8(at, saved);
  return ok;
}

// What each kind of machine shows a program that probes it the way the emulator's installer
// does: memory at B000 and at B800 with the Hercules second page off and on, whether that page
// really goes away, the display the equipment word names and the EGA information call.
TEST(MachineKinds, AnswerTheDisplayProbesAsTheirHardwareDoes) {
  struct Case {
    MachineKind kind;
    bool mono_memory, colour_memory_page_off, page_switches_off, mono_display, ega;
  };
  for (Case c : {Case{MachineKind::cga, false, true, true, false, false},
                 Case{MachineKind::ega, false, true, true, false, true},
                 Case{MachineKind::hercules, true, false, true, true, false},
                 Case{MachineKind::hercules_cga, true, true, true, false, false},
                 Case{MachineKind::leading_edge, true, true, false, true, false}}) {
    SCOPED_TRACE(int(c.kind));
    VideoMachine v(c.kind);
    Memory& mem = v.machine.memory();
    Ports& ports = v.machine.ports();
    EXPECT_EQ(answers(mem, kMono), c.mono_memory);
    ports.out(Hercules::kConfigurationPort, Hercules::kConfigAllowGraphics);
    EXPECT_EQ(answers(mem, kColour), c.colour_memory_page_off);
    if (c.mono_memory) {
      // A byte put into the second page is gone once the page is switched off, unless the
      // page cannot be switched off.
      ports.out(Hercules::kConfigurationPort,
                Hercules::kConfigAllowGraphics | Hercules::kConfigMapSecondPage);
      EXPECT_TRUE(answers(mem, kColour));
      mem.write8(kColour, 0xAA);
      ports.out(Hercules::kConfigurationPort, Hercules::kConfigAllowGraphics);
      EXPECT_EQ(mem.read8(kColour) == 0xAA, !c.page_switches_off);
    }
    uint16_t video = v.machine.bda().equipment_word() & BiosData::kEquipInitialVideoMask;
    EXPECT_EQ(video == BiosData::kEquipVideoMono80, c.mono_display);
    Regs ega = v.int10(0x12, 0, 0x10);
    EXPECT_EQ(ega.cx != 0 || ega.dx != 0, c.ega);
  }
}

// A monochrome machine's BIOS starts in mode 7 on the card's text page and refuses the CGA
// modes; a CGA machine's refuses mode 7; with both cards each mode goes to its own card, and
// the monitor shows the card whose mode was set last.
TEST(MonochromeBios, ModesGoToTheCardThatCanShowThem) {
  VideoMachine mono(MachineKind::hercules);
  BiosData& bda = mono.machine.bda();
  EXPECT_EQ(bda.video_mode(), 7);
  EXPECT_EQ(bda.crtc_base(), 0x3B4);
  EXPECT_EQ(bda.cursor_type(), 0x0B0C);
  EXPECT_EQ(mono.machine.active_adapter().name(), "hercules");
  EXPECT_EQ(mono.machine.memory().read16(kMono + 0x7FFE), 0x0720);
  mono.set_mode(6);
  EXPECT_EQ(mono.int10(0x0F).al(), 7);
  mono.int10(0x0E, 'H');
  mono.int10(0x0E, 'i');
  EXPECT_EQ(mono.machine.memory().read8(kMono + 2), 'i');
  EXPECT_EQ(mono.machine.hercules()->crtc().cursor_address(), 2);

  VideoMachine colour;
  colour.set_mode(7);
  EXPECT_EQ(colour.int10(0x0F).al(), 3);

  VideoMachine both(MachineKind::hercules_cga);
  EXPECT_EQ(both.machine.active_adapter().name(), "cga");
  Picture dark;  // the card nobody has programmed yet: a dark screen of its usual size
  both.machine.hercules()->render(dark, true);
  EXPECT_EQ(dark.width, 720);
  EXPECT_EQ(dark.height, 350);
  both.set_mode(7);
  EXPECT_EQ(both.machine.active_adapter().name(), "hercules");
  EXPECT_TRUE(both.machine.show_adapter("cga"));
  EXPECT_EQ(both.machine.active_adapter().name(), "cga");
  both.set_mode(6);
  EXPECT_EQ(both.machine.active_adapter().name(), "cga");
  both.machine.show_next_adapter();
  EXPECT_EQ(both.machine.active_adapter().name(), "hercules");
  EXPECT_FALSE(both.machine.show_adapter("ega"));
}

struct MonoText : ::testing::Test {
  VideoMachine v{MachineKind::hercules};
  const GlyphRom& glyphs = v.machine.glyphs();
  void put(int column, uint8_t code, uint8_t attribute) {
    v.machine.memory().write8(kMono + uint32_t(column * 2), code);
    v.machine.memory().write8(kMono + uint32_t(column * 2 + 1), attribute);
  }
  // A cell of row 0 as 9x14 characters: '#' bright, '+' normal, '.' black.
  std::string cell(int column, bool blink_on = true) {
    Picture p;
    v.machine.active_adapter().render(p, blink_on);
    std::string s;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 9; ++x) {
        uint8_t c = p.at(column * 9 + x, y);
        s += c == 15 ? '#' : c == 7 ? '+' : c == 0 ? '.' : '?';
      }
    return s;
  }
  // The glyph of `code` in 9x14 with its ink and paper characters.
  std::string glyph(uint8_t code, char ink, char paper, int underline_line = -1) {
    std::string s;
    for (int y = 0; y < 14; ++y) {
      uint8_t bits = glyphs.mda(code)[size_t(y)];
      for (int x = 0; x < 9; ++x) {
        bool on = x < 8 ? (bits & (0x80 >> x)) : (code >= 0xC0 && code <= 0xDF && (bits & 1));
        s += (on || y == underline_line) ? ink : paper;
      }
    }
    return s;
  }
};

TEST_F(MonoText, AttributesShowAsTheMonochromeMonitorShowsThem) {
  v.set_cursor(24, 79);  // out of the way
  struct Case {
    uint8_t attribute;
    char ink, paper;
    int underline_line;
  };
  for (Case c : {Case{0x07, '+', '.', -1}, Case{0x0F, '#', '.', -1}, Case{0x01, '+', '.', 12},
                 Case{0x09, '#', '.', 12}, Case{0x70, '.', '+', -1}, Case{0x00, '.', '.', -1},
                 Case{0x88, '.', '.', -1}}) {
    SCOPED_TRACE(int(c.attribute));
    put(3, 'A', c.attribute);
    EXPECT_EQ(cell(3), glyph('A', c.ink, c.paper, c.underline_line));
  }
  // The line-drawing codes run on into the ninth column; others leave it blank.
  put(4, 0xC4, 0x07);
  EXPECT_EQ(cell(4), glyph(0xC4, '+', '.'));
  EXPECT_EQ(cell(4)[8 + 9 * 6], glyphs.mda(0xC4)[6] & 1 ? '+' : '.');
  // Blinking hides the character in the off phase while mode control has blinking on...
  put(5, 'B', 0x87);
  EXPECT_EQ(cell(5, true), glyph('B', '+', '.'));
  EXPECT_EQ(cell(5, false), glyph('B', '.', '.'));
  // ...and without it bit 7 brightens a reversed cell's background.
  v.machine.ports().out(Hercules::kModeControlPort, Hercules::kModeVideoEnable);
  put(6, 'C', 0xF0);
  EXPECT_EQ(cell(6, false), glyph('C', '.', '#'));
}

TEST_F(MonoText, TheCursorIsDrawnWhereTheCrtcPutsIt) {
  put(2, ' ', 0x07);
  v.set_cursor(0, 2);
  std::string shown = cell(2);
  for (int y = 0; y < 14; ++y)
    EXPECT_EQ(shown.substr(size_t(y) * 9, 9), std::string(9, (y == 11 || y == 12) ? '+' : '.')) << y;
  EXPECT_EQ(cell(2, false), std::string(9 * 14, '.'));
}

// Graphics are laid out by the CRTC: the card's own timing gives 720x348, the emulator's table
// 640x300 with the three scan lines of a row taken from the three banks.
TEST(HerculesGraphics, TheCrtcRegistersLayThePictureOut) {
  VideoMachine v(MachineKind::hercules);
  Ports& ports = v.machine.ports();
  Hercules& card = *v.machine.hercules();
  ports.out(Hercules::kConfigurationPort, Hercules::kConfigAllowGraphics | Hercules::kConfigMapSecondPage);
  ports.out(Hercules::kModeControlPort, Hercules::kModeGraphics | Hercules::kModeVideoEnable);
  card.crtc().load(std::array<uint8_t, 12>{0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0, 0});
  Picture p;
  card.render(p, true);
  EXPECT_EQ(p.width, 720);
  EXPECT_EQ(p.height, 348);
  EXPECT_FALSE(card.text_mode());

  card.crtc().load(std::array<uint8_t, 12>{0x37, 0x28, 0x2D, 0x08, 0x7A, 0x01, 0x64, 0x6C, 0x02, 0x02, 0, 0});
  ports.out(Hercules::kModeControlPort,
            Hercules::kModeGraphics | Hercules::kModeVideoEnable | Hercules::kModeSecondPage);
  Memory& mem = v.machine.memory();
  mem.write8(kColour + 80 * 7 + 1, 0x80);           // row 7 of bank 0: line 21, x 8
  mem.write8(kColour + 0x2000 + 80 * 7 + 2, 0x01);  // bank 1: line 22, x 23
  mem.write8(kColour + 0x4000 + 80 * 7 + 3, 0xFF);  // bank 2: line 23, x 24-31
  mem.write8(kMono + 80 * 7 + 4, 0xFF);             // the first page is not the one shown
  card.render(p, true);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 300);
  int lit = 0;
  for (uint8_t px : p.pixels) lit += px != 0;
  EXPECT_EQ(lit, 10);
  EXPECT_NE(p.at(8, 21), 0);
  EXPECT_NE(p.at(23, 22), 0);
  EXPECT_NE(p.at(24, 23), 0);
  EXPECT_NE(p.at(31, 23), 0);
  EXPECT_EQ(card.display_memory().size(), 0x8000u);
  EXPECT_EQ(card.display_memory()[0x2000 + 80 * 7 + 2], 0x01);
}

TEST(HerculesPorts, StatusRetraceBitsChangeAndWriteOnlyPortsReadAsFF) {
  VideoMachine v(MachineKind::hercules);
  Ports& ports = v.machine.ports();
  bool vertical_seen = false, display_seen = false, horizontal_seen = false;
  for (int i = 0; i < 8; ++i) {
    uint8_t s = ports.in(Hercules::kStatusPort);
    vertical_seen = vertical_seen || !(s & Hercules::kStatusNotVerticalRetrace);
    display_seen = display_seen || (s & Hercules::kStatusNotVerticalRetrace);
    horizontal_seen = horizontal_seen || (s & Hercules::kStatusHorizontalRetrace);
  }
  EXPECT_TRUE(vertical_seen && display_seen && horizontal_seen);
  EXPECT_EQ(ports.in(Hercules::kModeControlPort), 0xFF);
  EXPECT_EQ(ports.in(Hercules::kConfigurationPort), 0xFF);
  // The light pen latches the CRTC's start address and shows in the status until reset.
  ports.out(Hercules::kLightPenSetPort, 0);
  EXPECT_TRUE(ports.in(Hercules::kStatusPort)&Hercules::kStatusLightPenTriggered);
  ports.out(Hercules::kLightPenResetPort, 0);
  EXPECT_FALSE(ports.in(Hercules::kStatusPort)&Hercules::kStatusLightPenTriggered);
  // Graphics stay off while the configuration forbids them.
  ports.out(Hercules::kConfigurationPort, 0);
  ports.out(Hercules::kModeControlPort, Hercules::kModeGraphics | Hercules::kModeVideoEnable);
  EXPECT_TRUE(v.machine.hercules()->text_mode());
}

// The rows drawn again after random writes give the same picture as drawing all of it: in the
// card's text, its own graphics and the emulator's 640x300, through memory bursts in both
// pages, cursor, blink, start address, layout, page, mode and configuration changes; every row
// that differs from the last frame is flagged. Mode control changes also bring text shown with
// a graphics timing and graphics with text's 14 lines a row, two of each bank.
TEST(HerculesChangedRows, EqualTheWholePictureAfterRandomWrites) {
  using Table = std::array<uint8_t, 14>;  // R0-R13: the start address too
  struct Layout {
    const char* name;
    bool graphics;
    Table crtc;
    int row_lines;  // the picture rows one byte of memory shows in
  };
  const Layout layouts[] = {
      {"text 720x350", false, {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C}, 14},
      {"graphics 720x348", true, {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0, 0}, 1},
      {"graphics 640x300", true, {0x37, 0x28, 0x2D, 0x08, 0x7A, 0x01, 0x64, 0x6C, 0x02, 0x02, 0, 0}, 1},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    VideoMachine v(MachineKind::hercules);
    Ports& ports = v.machine.ports();
    Memory& mem = v.machine.memory();
    const Hercules& card = *v.machine.hercules();
    const uint8_t mode =
        uint8_t(Hercules::kModeVideoEnable | (layout.graphics ? Hercules::kModeGraphics : 0));
    auto set_up = [&] {
      ports.out(Hercules::kConfigurationPort,
                Hercules::kConfigAllowGraphics | Hercules::kConfigMapSecondPage);
      ports.out(Hercules::kModeControlPort, mode);
      v.machine.hercules()->crtc().load(layout.crtc);
    };
    auto crtc = [&](uint8_t reg, uint8_t value) {
      ports.out(Hercules::kCrtcIndexPort, reg);
      ports.out(Hercules::kCrtcDataPort, value);
    };
    set_up();
    testing::ChangedRows frames;
    testing::Lcg next{777u + uint32_t(layout.crtc[1])};
    bool blink = true;
    for (int step = 0; step < 600; ++step) {
      const uint32_t what = next() % 100;
      if (what < 60) {
        // Mostly where the picture is: after the start address in a page, in one of its banks,
        // or where a bank or the text page wraps round to its beginning.
        const uint32_t start = uint32_t(card.crtc().start_address()) * 2, kind = next() % 4;
        const uint32_t page = (next() % 2) * Hercules::kPageSize, bank = (next() % 4) * Hercules::kBankSize;
        const uint32_t wrap = next() % 2 ? Hercules::kBankSize : Hercules::kPageSize;
        const uint32_t at = kind == 0 ? (start + next() % 4000) % Hercules::kPageSize
                            : kind == 1
                                ? page + bank + (start + next() % Hercules::kBankSize) % Hercules::kBankSize
                            : kind == 2 ? page + (wrap == Hercules::kBankSize ? bank : 0) +
                                              (next() % 2 ? wrap - 1 - next() % 100 : next() % 100)
                                        : next() % Hercules::kMemorySize;
        const uint32_t count = 1 + next() % 120;
        for (uint32_t i = 0; i < count; ++i)
          mem.write8(kMono + (at + i) % Hercules::kMemorySize, uint8_t(next()));
      } else if (what < 68) {
        const uint16_t cursor = uint16_t(next() % 2200);
        crtc(Crtc6845::kCursorAddressHigh, uint8_t(cursor >> 8));
        crtc(Crtc6845::kCursorAddressLow, uint8_t(cursor));
      } else if (what < 72) {
        crtc(uint8_t(Crtc6845::kCursorStart + next() % 2), uint8_t(next() % 0x70));
      } else if (what < 78) {
        blink = !blink;
      } else if (what < 81) {
        // A page a little further on, or anywhere, the rows wrapping round the memory or a bank.
        crtc(uint8_t(Crtc6845::kStartAddressHigh + next() % 2), uint8_t(next() % (next() % 2 ? 4 : 0x40)));
      } else if (what < 84) {
        // Another timing: columns, rows or scan lines a row.
        static constexpr Crtc6845::Register kLayout[3] = {
            Crtc6845::kHorizontalDisplayed, Crtc6845::kVerticalDisplayed, Crtc6845::kMaxScanLine};
        const Crtc6845::Register reg = kLayout[next() % 3];
        crtc(reg, uint8_t(layout.crtc[reg] + next() % 3 - 1));
      } else if (what < 94) {
        static constexpr uint8_t kBits[4] = {Hercules::kModeSecondPage, Hercules::kModeBlink,
                                             Hercules::kModeVideoEnable, Hercules::kModeGraphics};
        ports.out(Hercules::kModeControlPort, uint8_t(card.mode_control() ^ kBits[next() % 4]));
      } else if (what < 97) {
        ports.out(Hercules::kConfigurationPort, uint8_t(next() % 4));
      } else {
        set_up();
      }
      ASSERT_TRUE(frames.frame(card, blink)) << "step " << step;
    }
    // Nothing written: nothing flagged; one byte: one character row at most.
    set_up();
    crtc(Crtc6845::kCursorAddressHigh, 0x07);  // out of the way
    ASSERT_TRUE(frames.frame(card, blink));
    ASSERT_TRUE(frames.frame(card, blink));
    EXPECT_EQ(frames.flagged(), 0);
    mem.write8(kMono + 80 * 3, uint8_t(mem.read8(kMono + 80 * 3) ^ 0xFF));
    ASSERT_TRUE(frames.frame(card, blink));
    EXPECT_EQ(frames.flagged(), layout.row_lines) << "one byte costs one character row";
  }
}

}  // namespace
}  // namespace pc
