#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/pc/address.h"
#include "platform/pc/memory.h"
#include "platform/pc/registration.h"
#include "platform/pc/regs.h"

namespace pc {

using InterruptHandler = std::function<void(Regs&)>;

// The interrupt vector table at 0000:0000 holds far pointers, as on the PC. No x86 code runs:
// native handlers are installed at far addresses (the BIOS's in the ROM segment, a resident
// program's inside its memory block), and raising interrupt N calls whatever handler sits at
// the address vector N holds. A handler chains by calling the vector it saved.
class Interrupts {
 public:
  explicit Interrupts(Memory& memory) : memory_(memory) {}

  FarPtr vector(uint8_t number) const { return memory_.read_far(uint32_t(number) * 4); }
  void set_vector(uint8_t number, FarPtr target) { memory_.write_far(uint32_t(number) * 4, target); }

  // Places native code at `where`; it is removed when the registration ends.
  [[nodiscard]] Registration install(FarPtr where, InterruptHandler handler);
  bool has_handler(FarPtr where) const { return handlers_.count(linear(where)) != 0; }

  // INT n: call the handler that vector n points at. A vector pointing where no native code
  // lies behaves like a bare IRET.
  void raise(uint8_t number, Regs& regs) { call(vector(number), regs); }
  // A far call into native code (chaining to a saved vector).
  void call(FarPtr where, Regs& regs);

  // A fresh ROM address for BIOS handlers: each call hands out the next free slot.
  FarPtr next_rom_address();

 private:
  Memory& memory_;
  std::unordered_map<uint32_t, InterruptHandler> handlers_;
  uint16_t next_rom_offset_ = 0xE000;
};

}  // namespace pc
