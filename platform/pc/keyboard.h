#pragma once
#include <cstdint>
#include <optional>

#include "platform/pc/keymap.h"
#include "platform/pc/registration.h"

namespace pc {

class Machine;
struct Regs;

// The keyboard BIOS: the type-ahead buffer in the BIOS data area (head, tail, start and end
// pointers at 0040:001A/1C/80/82; 16 slots, so 15 keys) and int 16h.
//   00h/10h wait for a key and take it (AH scan code, AL character)
//   01h/11h look at the next key without taking it (ZF set when none)
//   02h     shift flags (0040:0017)
//   05h     store a key (CH scan, CL character; AL 1 when the buffer is full)
// Waiting and an empty look are idle points, so the frontend can deliver keys there.
class KeyboardBios {
 public:
  explicit KeyboardBios(Machine& machine);

  // Frontend side: false when the buffer is full (the key is lost, as the PC beeps it away).
  bool push_key(uint8_t scan, uint8_t ascii);
  bool push_key(KeyStroke key) { return push_key(key.scan, key.ascii); }
  bool key_pending() const;
  // Keys stored since power-on, by the frontend or int 16h 05h; the idle schedule watches it.
  uint64_t keys_stored() const { return keys_stored_; }
  std::optional<KeyStroke> peek_key() const;
  std::optional<KeyStroke> pop_key();
  // Drops every waiting key.
  void flush();
  // Shift, Ctrl, Alt and lock states as the frontend sees them (0040:0017 bit layout).
  void set_shift_flags(uint8_t flags);

  static constexpr uint8_t kRightShift = 0x01;
  static constexpr uint8_t kLeftShift = 0x02;
  static constexpr uint8_t kCtrl = 0x04;
  static constexpr uint8_t kAlt = 0x08;

 private:
  void int16(Regs& regs);
  uint16_t advance(uint16_t pointer) const;

  Machine& machine_;
  uint64_t keys_stored_ = 0;
  Registration handler_;
};

}  // namespace pc
