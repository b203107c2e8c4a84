#include "platform/pc/interrupts.h"

#include <stdexcept>

namespace pc {

Registration Interrupts::install(FarPtr where, InterruptHandler handler) {
  uint32_t key = linear(where);
  if (handlers_.count(key)) throw std::logic_error("two native handlers at one address");
  handlers_.emplace(key, std::move(handler));
  return Registration([this, key] { handlers_.erase(key); });
}

void Interrupts::call(FarPtr where, Regs& regs) {
  auto it = handlers_.find(linear(where));
  if (it == handlers_.end()) return;
  // Copy: the handler may uninstall itself (a resident program detaching) while it runs.
  InterruptHandler handler = it->second;
  handler(regs);
}

FarPtr Interrupts::next_rom_address() {
  FarPtr p{kRomSegment, next_rom_offset_};
  next_rom_offset_ = uint16_t(next_rom_offset_ + 0x10);
  return p;
}

}  // namespace pc
