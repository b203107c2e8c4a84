#include "platform/pc/memory.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pc {

// calloc hands over fresh zero pages without writing them, so a machine pays only for the memory
// its programs touch; a start would otherwise spend a good part of its time zeroing 1 MiB.
Memory::Memory() : ram_(static_cast<uint8_t*>(std::calloc(kAddressSpace, 1))) {
  if (!ram_) throw std::bad_alloc();
  for (uint32_t i = 0; i < kPages; ++i) {
    uint32_t base = i * kPageSize;
    bool video = base >= kVideoStart && base < kVideoEnd;
    pages_[i] = video ? nullptr : ram_.get() + base;
  }
}

// Block moves go a page at a time: a page is either one buffer or nothing at all, and the
// address space wraps at 1 MiB as the byte accessors do.
template <typename PageFn>
static void for_each_page_run(uint32_t address, size_t count, PageFn&& fn) {
  size_t done = 0;
  while (done < count) {
    uint32_t at = uint32_t(address + done) & (kAddressSpace - 1);
    size_t run = std::min<size_t>(count - done, Memory::kPageSize - at % Memory::kPageSize);
    fn(at, done, run);
    done += run;
  }
}

void Memory::read_block(uint32_t address, std::span<uint8_t> out) const {
  for_each_page_run(address, out.size(), [&](uint32_t at, size_t done, size_t run) {
    const uint8_t* page = pages_[at / kPageSize];
    if (page)
      std::memcpy(out.data() + done, page + at % kPageSize, run);
    else
      std::memset(out.data() + done, 0xFF, run);
  });
}

void Memory::write_block(uint32_t address, std::span<const uint8_t> in) {
  for_each_page_run(address, in.size(), [&](uint32_t at, size_t done, size_t run) {
    if (uint8_t* page = pages_[at / kPageSize]) std::memcpy(page + at % kPageSize, in.data() + done, run);
  });
}

void Memory::fill(uint32_t address, size_t count, uint8_t value) {
  for_each_page_run(address, count, [&](uint32_t at, size_t, size_t run) {
    if (uint8_t* page = pages_[at / kPageSize]) std::memset(page + at % kPageSize, value, run);
  });
}

void Memory::map_video_page(uint32_t address, uint8_t* buffer) {
  address &= kAddressSpace - 1;
  assert(address >= kVideoStart && address < kVideoEnd);
  pages_[address / kPageSize] = buffer;
}

}  // namespace pc
