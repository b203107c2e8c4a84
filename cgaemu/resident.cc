#include "cgaemu/resident.h"

#include <array>
#include <string>
#include <vector>

#include "cgaemu/resident_layout.h"
#include "platform/pc/bda.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/crtc.h"
#include "platform/pc/glyph_rom.h"
#include "platform/pc/hercules.h"
#include "platform/pc/machine.h"

namespace cgaemu {

namespace {

using pc::Hercules;
using CrtcTable = std::array<uint8_t, pc::Crtc6845::kTableLength>;

// R0-R15 for the card. The graphics table shows the CGA page: 40 characters of 16 pixels and
// 100 rows of three scan lines, each line from its own 8 KiB bank.
constexpr CrtcTable kGraphicsTable = {0x37, 0x28, 0x2D, 0x08, 0x7A, 0x01, 0x64, 0x6C,
                                      0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr CrtcTable kText80Table = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                    0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
// Differs from the 80-column table in R1 alone, 28h = 40 characters shown instead of 50h = 80;
// both have 25 rows of 14 scan lines, 350 in all.
constexpr CrtcTable kText40Table = {0x61, 0x28, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                    0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};

constexpr uint8_t kLastEmulatedFunction = 0x0F;
constexpr uint8_t kFirstPrivate = 0xB0, kLastPrivate = 0xDF;
constexpr uint8_t kLastCgaMode = 6;
constexpr uint8_t kLastTextMode = 3;

constexpr uint16_t kColourCrtcBase = 0x3D4;
constexpr uint16_t kTextModeControl = Hercules::kModeBlink;
constexpr uint8_t kGraphicsModeControl = Hercules::kModeSecondPage | Hercules::kModeGraphics;
constexpr uint16_t kTextFill = 0x0720;
constexpr uint8_t kCardConfigured = Hercules::kConfigAllowGraphics | Hercules::kConfigMapSecondPage;
// 65535 turns of the card's settling loop: 17 cycles each at 4.77 MHz.
constexpr int64_t kSettleDelay_us = 233'000;

constexpr uint16_t kText80PageSize = 0x1000, kText40PageSize = 0x0800, kGraphicsPageSize = 0x4000;
constexpr uint8_t kTextModeSetByte = 0x28, kGraphicsModeSetByte = 0x8A;
constexpr uint16_t kTextCursor = 0x0B0C, kGraphicsCursor = 0x0607;
constexpr uint8_t kFourColourSelect = 0x30, kTwoColourSelect = 0x3F;

// The CGA modes as the card shows them: 0-1 and 2-3 text, 4-5 and 6 graphics. `colour_select`
// is what the data area holds in graphics (text leaves it as it was).
struct EmulatedMode {
  uint8_t columns;
  uint16_t page_size;
  const CrtcTable* crtc;
  bool graphics;
  uint8_t colour_select;
};
constexpr EmulatedMode kEmulatedModes[kLastCgaMode + 1] = {
    {40, kText40PageSize, &kText40Table, false, 0},
    {40, kText40PageSize, &kText40Table, false, 0},
    {80, kText80PageSize, &kText80Table, false, 0},
    {80, kText80PageSize, &kText80Table, false, 0},
    {40, kGraphicsPageSize, &kGraphicsTable, true, kFourColourSelect},
    {40, kGraphicsPageSize, &kGraphicsTable, true, kFourColourSelect},
    {80, kGraphicsPageSize, &kGraphicsTable, true, kTwoColourSelect},
};

// The equipment byte's initial-display bits.
constexpr uint16_t kEquipMonoBit = 0x0010;

// Graphics: the odd CGA rows (bank 1) copied into bank 2, a quarter of the bank each tick.
constexpr uint16_t kBank1 = 0x2000, kBank2 = 0x4000;
// 100 rows of 80 bytes; a step of 2000 bytes is 25 rows.
constexpr uint16_t kBankPixelBytes = 0x1F40;
constexpr uint16_t kGraphicsStepBytes = 2000;
constexpr uint32_t kPageBytes = 0x8000;

}  // namespace

Resident::Resident(pc::Machine& machine, uint16_t psp, const Hardware& hardware)
    : machine_(machine), psp_(psp), hardware_(hardware) {
  pc::Memory& mem = machine_.memory();
  const pc::GlyphRom& glyphs = machine_.glyphs();
  for (uint16_t code = 0; code < kGlyphCount; ++code)
    for (int row = 0; row < 8; ++row)
      mem.write8(pc::linear(psp_, uint16_t(kGlyphs + code * 8 + row)),
                 glyphs.cga(uint8_t(code))[size_t(row)]);
  for (size_t i = 0; i < kBanner.size(); ++i)
    mem.write8(pc::linear(psp_, uint16_t(kBannerCopy + i)), uint8_t(kBanner[i]));

  pc::Interrupts& ints = machine_.interrupts();
  timer_handler_ = ints.install({psp_, kTimerHandler}, [this](pc::Regs& r) { timer_tick(r); });
  video_handler_ = ints.install({psp_, kVideoHandler}, [this](pc::Regs& r) { video(r); });
  mem.write_far(pc::linear(psp_, kSavedTimerVector), ints.vector(pc::bios::kTimerInterrupt));
  mem.write_far(pc::linear(psp_, kSavedVideoVector), ints.vector(pc::bios::kVideoInterrupt));
  ints.set_vector(pc::bios::kTimerInterrupt, {psp_, kTimerHandler});
  ints.set_vector(pc::bios::kVideoInterrupt, {psp_, kVideoHandler});
  internal_mode_ = machine_.bda().video_mode();
}

Resident::~Resident() {
  pc::Interrupts& ints = machine_.interrupts();
  const pc::Memory& mem = machine_.memory();
  if (ints.vector(pc::bios::kTimerInterrupt) == pc::FarPtr{psp_, kTimerHandler})
    ints.set_vector(pc::bios::kTimerInterrupt, mem.read_far(pc::linear(psp_, kSavedTimerVector)));
  if (ints.vector(pc::bios::kVideoInterrupt) == pc::FarPtr{psp_, kVideoHandler})
    ints.set_vector(pc::bios::kVideoInterrupt, mem.read_far(pc::linear(psp_, kSavedVideoVector)));
}

void Resident::chain(uint16_t saved_vector, pc::Regs& regs) {
  machine_.interrupts().call(machine_.memory().read_far(pc::linear(psp_, saved_vector)), regs);
}

void Resident::video(pc::Regs& regs) {
  const uint8_t function = regs.ah();
  if (function >= kFirstPrivate && function <= kLastPrivate) {
    if (function == kSetStateFunction)
      set_state(regs);
    else if (function == kQueryFunction)
      query(regs);
    else
      regs.set_carry(true);
    return;
  }
  if (!emulation_active_) return chain(kSavedVideoVector, regs);
  if (function == pc::bios::video::kSetMode) {
    if (regs.al() <= kMonoMode) set_mode(regs.al(), false);
    return;
  }
  if (function <= kLastEmulatedFunction) emulated_function(regs);
}

void Resident::set_state(pc::Regs& regs) {
  const uint8_t wanted = regs.al();
  const uint16_t ax = regs.ax;
  bool ok = true;
  if (wanted == internal_mode_) {
  } else if (wanted <= kMonoMode) {
    emulation_active_ = false;
    set_mode(wanted, true);
  } else if (wanted >= kEmulatedBase && wanted <= kEmulatedBase + kLastCgaMode &&
             hardware_.hercules_graphics) {
    // Set before the call, since set_mode() adds kEmulatedBase back only when this flag is on.
    emulation_active_ = true;
    set_mode(uint8_t(wanted - kEmulatedBase), true);
  } else {
    ok = false;
  }
  regs.ax = ax;
  regs.set_carry(!ok);
}

void Resident::query(pc::Regs& regs) const {
  const pc::BiosData& bda = machine_.bda();
  regs.set_al(internal_mode_);
  regs.set_ah(uint8_t(bda.video_columns()));
  regs.set_bh(bda.active_page());
  regs.cx = kVersion;
  regs.set_dh(0);
  regs.set_dl(uint8_t(
      (hardware_.mono_text_present ? kHasMonoText : 0) | (hardware_.cga_present ? kHasCga : 0) |
      (hardware_.hercules_graphics ? kHasHerculesGraphics : 0) | (emulation_active_ ? kEmulationActive : 0)));
  regs.set_carry(false);
}

void Resident::copy_page(uint16_t from_segment, uint16_t to_segment) {
  pc::Memory& mem = machine_.memory();
  std::array<uint8_t, kPageBytes> page;
  mem.read_block(pc::linear(from_segment, 0), page);
  mem.write_block(pc::linear(to_segment, 0), page);
}

void Resident::home() {
  machine_.bda().set_active_page(0);
  machine_.bda().set_cursor_position(0, 0);
}

// Video off, the timing, the whole 64 KiB cleared (both pages, so CGA memory too), a pause for
// the monitor to settle, video on.
void Resident::reset_card(const CrtcTable& table, bool graphics) {
  pc::Ports& ports = machine_.ports();
  const uint8_t mode_control = graphics ? kGraphicsModeControl : kTextModeControl;
  const uint16_t fill = graphics ? 0x0000 : kTextFill;
  if (!graphics) home();
  ports.out(Hercules::kModeControlPort, mode_control);
  for (size_t r = 0; r < table.size(); ++r) {
    ports.out(Hercules::kCrtcIndexPort, uint8_t(r));
    ports.out(Hercules::kCrtcDataPort, table[r]);
  }
  std::vector<uint8_t> cleared(Hercules::kMemorySize);
  for (size_t i = 0; i < cleared.size(); i += 2) {
    cleared[i] = uint8_t(fill);
    cleared[i + 1] = uint8_t(fill >> 8);
  }
  machine_.memory().write_block(pc::linear(pc::kMonoSegment, 0), cleared);
  machine_.sleep_us(kSettleDelay_us);
  ports.out(Hercules::kModeControlPort, uint8_t(mode_control | Hercules::kModeVideoEnable));
}

// The card's own text mode. Back from the emulated 80-column text on page 0, the text shown is
// carried over instead of cleared.
void Resident::enter_mono(uint8_t previous, bool already_mono) {
  if (already_mono) return;
  if (machine_.bda().active_page() == 0 && internal_call_ &&
      (previous == kEmulatedText80 || previous == kEmulatedText80 + 1))
    copy_page(pc::kCgaSegment, pc::kMonoSegment);
  else
    reset_card(kText80Table, false);
}

// CGA mode `mode` shown on the card: text copied from CGA memory, or graphics.
void Resident::enter_emulated(uint8_t mode, uint8_t previous) {
  const EmulatedMode& m = kEmulatedModes[mode];
  pc::BiosData& bda = machine_.bda();
  bda.set_video_columns(m.columns);
  bda.set_video_page_size(m.page_size);
  if (!m.graphics) {
    text_copy_ = true;
    if (internal_call_ && previous == kMonoMode)
      copy_page(pc::kMonoSegment, pc::kCgaSegment);
    else
      reset_card(*m.crtc, false);
    return;
  }
  bda.set_colour_select(m.colour_select);
  graphics_copy_ = true;
  bda.set_mode_control(kGraphicsModeSetByte);
  bda.set_cursor_type(kGraphicsCursor);
  home();
  reset_card(*m.crtc, true);
}

void Resident::set_mode(uint8_t mode, bool internal_call) {
  pc::BiosData& bda = machine_.bda();
  pc::Ports& ports = machine_.ports();
  internal_call_ = internal_call;
  const uint8_t previous = internal_mode_;

  copy_enabled_ = graphics_copy_ = text_copy_ = false;
  copy_position_ = 0xFFFF;
  for (uint8_t page = 1; page < 8; ++page) bda.set_cursor_position(page, 0);
  ports.out(Hercules::kConfigurationPort, kCardConfigured);

  bda.set_video_mode(mode);
  uint8_t target = (emulation_active_ && mode != kMonoMode) ? uint8_t(mode + kEmulatedBase) : mode;
  bda.set_crtc_base(Hercules::kCrtcBase);
  bda.set_video_page_start(0);
  bda.set_video_columns(80);
  bda.set_video_page_size(kText80PageSize);
  bda.set_mode_control(kTextModeSetByte);
  bda.set_cursor_type(kTextCursor);

  if (target <= kLastCgaMode) {
    if (hardware_.cga_present) {
      bda.set_crtc_base(kColourCrtcBase);
      home();
    } else {
      target = kMonoMode;
      bda.set_video_mode(kMonoMode);
    }
  }
  if (target == kMonoMode)
    enter_mono(previous, previous == kMonoMode && mode <= kLastCgaMode);
  else if (target >= kEmulatedBase)
    enter_emulated(uint8_t(target - kEmulatedBase), previous);
  // else a real CGA mode: the CGA's own BIOS sets it below, and traces it.

  if (target == kMonoMode || target >= kEmulatedBase)
    machine_.trace("mode " + std::to_string(bda.video_mode()));
  internal_mode_ = target;
  bda.set_equipment_word(uint16_t(bda.equipment_word() & ~kEquipMonoBit));
  if (target <= kMonoMode) {
    ports.out(Hercules::kConfigurationPort, 0);
    emulation_active_ = false;
    if (target < kMonoMode) {
      pc::Regs regs;
      regs.set_ah(pc::bios::video::kSetMode);
      regs.set_al(mode);
      machine_.int86(pc::bios::kVideoInterrupt, regs);
    }
  }
  if (target == kMonoMode)
    bda.set_equipment_word(uint16_t(bda.equipment_word() | pc::BiosData::kEquipVideoMono80));
  if (graphics_copy_ || text_copy_) copy_enabled_ = true;
  internal_call_ = false;
}

void Resident::timer_tick(pc::Regs& regs) {
  // The old handler goes first, so the BIOS clock advances whatever the copying does.
  chain(kSavedTimerVector, regs);
  periodic_copy();
}

void Resident::periodic_copy() {
  if (!copy_enabled_ || busy_) return;
  busy_ = true;
  pc::Memory& mem = machine_.memory();
  if (graphics_copy_) {
    // The position runs 0, 2000, 4000, 6000 and starts over at 8000, four ticks a pass. The copy
    // repeats each odd row as a third scan line, turning 200 CGA rows into 300 lines.
    if (copy_position_ >= kBankPixelBytes) copy_position_ = 0;
    std::array<uint8_t, kGraphicsStepBytes> rows;
    mem.read_block(pc::linear(pc::kCgaSegment, uint16_t(kBank1 + copy_position_)), rows);
    mem.write_block(pc::linear(pc::kCgaSegment, uint16_t(kBank2 + copy_position_)), rows);
    copy_position_ = uint16_t(copy_position_ + kGraphicsStepBytes);
  } else if (text_copy_) {
    const pc::BiosData& bda = machine_.bda();
    const uint16_t start = bda.video_page_start(), size = bda.video_page_size();
    // With a size of 1000h, FFFFh becomes 0FFEh; 1024 words take it down to 0800h and leave 07FEh
    // for the next tick. That tick ends at 0 and the position wraps to FFFEh, which starts over
    // here: two ticks a page.
    if (copy_position_ >= size) copy_position_ = uint16_t(size - 2);
    // Downwards, one word at a time, as the string move with the direction flag set goes.
    for (uint16_t i = 0, at = copy_position_; i < size / 4; ++i, at = uint16_t(at - 2)) {
      const uint16_t offset = uint16_t(start + at);
      mem.write16(pc::linear(pc::kMonoSegment, offset), mem.read16(pc::linear(pc::kCgaSegment, offset)));
    }
    copy_position_ = uint16_t(copy_position_ - size / 2);
  }
  busy_ = false;
}

pc::VideoMemory Resident::screen() const {
  // The BIOS data holds the mode without kEmulatedBase, so the plain limit of 3 works here. Text
  // modes name the mono segment as well; graphics modes pass 0.
  const bool text = machine_.bda().video_mode() <= kLastTextMode;
  return {pc::kCgaSegment, pc::cga::kMemorySize, text ? pc::kMonoSegment : uint16_t(0), {psp_, kGlyphs}};
}

void Resident::emulated_function(pc::Regs& regs) {
  // A tick during the drawing must not copy a half-finished screen; afterwards copying resumes
  // only if the current mode uses it.
  copy_enabled_ = false;
  machine_.video_bios().serve(regs, screen());
  if (graphics_copy_ || text_copy_) copy_enabled_ = true;
}

}  // namespace cgaemu
