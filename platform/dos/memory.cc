// Memory blocks of the running program, and the clock.
#include <ctime>

#include "platform/dos/kernel_state.h"
#include "platform/pc/machine.h"
#include "platform/pc/timer.h"

namespace dos {

// The running program's PSP segment is recorded as owner, which is how end_process() finds the
// blocks to give back when the program ends without staying resident.
uint16_t Kernel::allocate(uint16_t paragraphs) {
  Process& p = impl_->current();
  return impl_->memory.allocate(paragraphs, p.psp, p.name);
}

void Kernel::free(uint16_t segment) {
  Impl& k = *impl_;
  if (!k.memory.is_block(segment)) throw Error(Err::illegal_function_call, "No memory block at that segment");
  // process_with_psp() looks through the running processes and not the residents, so a resident's
  // block passes this check and can be freed.
  if (k.process_with_psp(segment)) throw Error(Err::illegal_function_call, "The block of a running program");
  k.memory.free(segment);
  // Both copies of the segment are cleared. With env_segment at 0, write_environment() allocates a
  // new block next time instead of resizing one that is gone.
  auto note_gone_environment = [&](Process& p) {
    if (p.env_segment != segment) return;
    p.env_segment = 0;
    k.machine.memory().write16(pc::linear(p.psp, 0x2C), 0);
  };
  for (auto& p : k.processes) note_gone_environment(*p);
  for (auto& [psp, p] : k.residents) note_gone_environment(*p);
  // A resident program lives as long as its block: its hooks end with it.
  auto it = k.residents.find(segment);
  if (it != k.residents.end()) {
    // The process leaves the map before it is destroyed, so code run by its program's destructor
    // no longer finds it among the residents.
    std::unique_ptr<Process> gone = std::move(it->second);
    k.residents.erase(it);
    gone.reset();
  }
}

void Kernel::resize(uint16_t segment, uint16_t paragraphs) {
  impl_->memory.resize(segment, paragraphs);
  // Word 02h of a PSP holds the segment just past the program's block and has to follow the new
  // size.
  if (Process* p = impl_->process_with_psp(segment))
    impl_->machine.memory().write16(pc::linear(p->psp, 0x02), uint16_t(p->psp + paragraphs));
}

uint16_t Kernel::largest_free_block() const { return impl_->memory.largest_free(); }
uint16_t Kernel::current_psp() const { return impl_->current().psp; }
uint16_t Kernel::environment_segment() const { return impl_->current().env_segment; }
std::vector<MemoryBlock> Kernel::memory_blocks() const { return impl_->memory.blocks(); }

TimeOfDay Kernel::time_of_day() const {
  int64_t us = machine_.timer().time_of_day_us();
  // 45,296,780,000 us is 4,529,678 hundredths, which splits into 12:34:56.78. Anything finer than
  // a hundredth is dropped.
  int64_t cs = us / 10'000;
  return {int(cs / 360'000), int(cs / 6000 % 60), int(cs / 100 % 60), int(cs % 100)};
}

void Kernel::set_time_of_day(const TimeOfDay& t) {
  if (t.hours < 0 || t.hours > 23 || t.minutes < 0 || t.minutes > 59 || t.seconds < 0 || t.seconds > 59 ||
      t.hundredths < 0 || t.hundredths > 99)
    throw Error(Err::illegal_function_call, "Invalid time");
  int64_t cs = ((int64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  machine_.timer().set_time_of_day_us(cs * 10'000);
}

Date Kernel::date() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace dos
