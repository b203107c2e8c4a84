/*
 * Finds the display kind by setting a video mode through the BIOS interrupt and reading it back.
 * switch_display notes the mode in force, sets the wanted one and tries screen memory only when
 * the BIOS reports that mode. If the memory does not answer, the noted mode is set again.
 */
#include "platform/bgi/display_probe.h"

#include "platform/pc/address.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"

namespace bgi {

namespace {

constexpr uint8_t kMonochromeTextMode = 0x07;

uint8_t current_mode(pc::Machine& machine) {
  pc::Regs regs;
  regs.set_ah(pc::bios::video::kReadMode);
  machine.int86(pc::bios::kVideoInterrupt, regs);
  // Bit 7 only says the screen was not cleared.
  return regs.al() & 0x7F;
}

void set_mode(pc::Machine& machine, uint8_t mode) {
  pc::Regs regs;
  regs.set_ah(pc::bios::video::kSetMode);
  regs.set_al(mode);
  machine.int86(pc::bios::kVideoInterrupt, regs);
}

bool screen_memory_answers(pc::Memory& memory) {
  const uint32_t at = pc::linear(pc::kCgaSegment, 0);
  // The byte is saved and put back, so the probe leaves the picture unchanged. 0x55 and 0xAA are
  // complements: each bit must hold both a 0 and a 1, which a constant 0xFF fails.
  uint8_t saved = memory.read8(at);
  bool answers = true;
  for (uint8_t probe : {uint8_t(0x55), uint8_t(0xAA)}) {
    memory.write8(at, probe);
    if (memory.read8(at) != probe) answers = false;
  }
  memory.write8(at, saved);
  return answers;
}

bool is_monochrome(pc::Machine& machine, uint8_t mode) {
  uint16_t video = machine.bda().equipment_word() & pc::BiosData::kEquipInitialVideoMask;
  return mode == kMonochromeTextMode || video == pc::BiosData::kEquipVideoMono80;
}

}  // namespace

DisplayKind switch_display(pc::Machine& machine, uint8_t bios_mode) {
  uint8_t before = current_mode(machine);
  set_mode(machine, bios_mode);
  uint8_t after = current_mode(machine);
  // current_mode drops bit 7, so only a bios_mode below 0x80 can match.
  if (after == bios_mode) {
    if (screen_memory_answers(machine.memory())) return DisplayKind::cga_compatible;
    set_mode(machine, before);
    return DisplayKind::none;
  }
  // A BIOS that refused the mode has left the display as it was.
  return is_monochrome(machine, after) ? DisplayKind::monochrome : DisplayKind::none;
}

}  // namespace bgi
