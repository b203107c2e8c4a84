/*
 * Keeps the type-ahead buffer as a ring in the BIOS data area and serves the keyboard interrupt
 * from it. Keys enter at the tail through push_key and leave at the head through pop_key. Both
 * pointers and the bounds are read from emulated memory at each use, so a program that changes
 * them there is obeyed. A read that finds nothing idles the machine until a key is stored.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/bios_numbers.h"
#include "platform/pc/machine.h"

namespace pc {

namespace {

// Offsets in the BIOS data segment of the type-ahead buffer the PC BIOS sets up.
constexpr uint16_t kBufferStart = 0x1E;
// One past the last slot: 3Eh - 1Eh is 32 bytes, or sixteen two-byte keys, of which fifteen can
// wait at once.
constexpr uint16_t kBufferEnd = 0x3E;

}  // namespace

KeyboardBios::KeyboardBios(Machine& machine) : machine_(machine) {
  BiosData& bda = machine_.bda();
  bda.set_keyboard_buffer_start(kBufferStart);
  bda.set_keyboard_buffer_end(kBufferEnd);
  bda.set_keyboard_head(kBufferStart);
  bda.set_keyboard_tail(kBufferStart);
  bda.set_keyboard_flags(0);
  FarPtr where = machine_.interrupts().next_rom_address();
  handler_ = machine_.interrupts().install(where, [this](Regs& r) { int16(r); });
  machine_.interrupts().set_vector(bios::kKeyboardInterrupt, where);
}

// With the default bounds, 3Ch + 2 reaches 3Eh and wraps to 1Eh.
uint16_t KeyboardBios::advance(uint16_t pointer) const {
  const BiosData& bda = machine_.bda();
  uint16_t next = uint16_t(pointer + 2);
  // A program may move the buffer; a pointer outside it goes back to the start rather than
  // running through the data area.
  if (next >= bda.keyboard_buffer_end() || next < bda.keyboard_buffer_start())
    next = bda.keyboard_buffer_start();
  return next;
}

bool KeyboardBios::push_key(uint8_t scan_code, uint8_t ascii) {
  BiosData& bda = machine_.bda();
  uint16_t tail = bda.keyboard_tail();
  uint16_t next = advance(tail);
  // Equal pointers mean empty, so one slot stays free and a key that would fill it is refused.
  if (next == bda.keyboard_head()) return false;
  machine_.memory().write16(BiosData::at(tail), uint16_t((scan_code << 8) | ascii));
  bda.set_keyboard_tail(next);
  ++keys_stored_;
  return true;
}

bool KeyboardBios::key_pending() const {
  return machine_.bda().keyboard_head() != machine_.bda().keyboard_tail();
}

std::optional<KeyStroke> KeyboardBios::peek_key() const {
  if (!key_pending()) return std::nullopt;
  uint16_t word = machine_.memory().read16(BiosData::at(machine_.bda().keyboard_head()));
  return KeyStroke{uint8_t(word >> 8), uint8_t(word)};
}

std::optional<KeyStroke> KeyboardBios::pop_key() {
  auto key = peek_key();
  if (key) machine_.bda().set_keyboard_head(advance(machine_.bda().keyboard_head()));
  return key;
}

// The old words stay in memory; only the head moves.
void KeyboardBios::flush() { machine_.bda().set_keyboard_head(machine_.bda().keyboard_tail()); }

void KeyboardBios::set_shift_flags(uint8_t flags) { machine_.bda().set_keyboard_flags(flags); }

void KeyboardBios::int16(Regs& r) {
  // The original functions hide the enhanced keyboard's E0h marker of the grey keys.
  auto as_returned = [&](KeyStroke k, bool extended) {
    // Scan code 48h with E0h comes back as 4800h; with scan code 0, E0h is a character itself and
    // stays.
    if (!extended && k.ascii == 0xE0 && k.scan != 0) k.ascii = 0;
    return uint16_t((k.scan << 8) | k.ascii);
  };
  switch (r.ah()) {
    case bios::keyboard::kReadKey:
    case bios::keyboard::kReadExtendedKey: {
      bool extended = r.ah() == bios::keyboard::kReadExtendedKey;
      while (!key_pending()) machine_.idle(IdleKind::keyboard_poll);
      r.ax = as_returned(*pop_key(), extended);
      break;
    }
    case bios::keyboard::kPeekKey:
    case bios::keyboard::kPeekExtendedKey: {
      bool extended = r.ah() == bios::keyboard::kPeekExtendedKey;
      // Idles once at most, then looks again, so a key arriving meanwhile is reported by this same
      // call.
      if (!key_pending()) machine_.idle(IdleKind::keyboard_poll);
      auto key = peek_key();
      // The zero flag means no key, and AX is then left as it was.
      r.set_zero(!key);
      if (key) r.ax = as_returned(*key, extended);
      break;
    }
    case bios::keyboard::kShiftFlags:
      r.set_al(machine_.bda().keyboard_flags());
      break;
    case bios::keyboard::kStoreKey:
      r.set_al(push_key(r.ch(), r.cl()) ? 0 : 1);
      break;
    default:
      break;
  }
}

}  // namespace pc
