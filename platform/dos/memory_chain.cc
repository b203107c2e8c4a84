/*
 * Hands out memory first-fit and splits, joins and relabels blocks by rewriting their headers in
 * the machine's memory; the object itself keeps just the bounds. The constructor writes nothing,
 * so reset() has to lay down the first header before the chain can be walked. Operations take a
 * snapshot from walk(), which checks the chain before they change anything, and put changes back
 * through write() and write_name(). free() and resize() finish by joining free neighbours.
 */
#include "platform/dos/memory_chain.h"

#include <algorithm>
#include <string>

#include "platform/dos/error.h"

namespace dos {

namespace {

constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint16_t kOwnerOffset = 1;
constexpr uint16_t kSizeOffset = 3;
constexpr uint16_t kNameOffset = 8;
constexpr size_t kNameLength = 8;

}  // namespace

MemoryChain::MemoryChain(pc::Memory& memory, uint16_t first_mcb, uint16_t end_segment)
    : memory_(memory), first_(first_mcb), end_(end_segment) {}

void MemoryChain::reset() {
  // The header takes one paragraph of the area: from 0100h to A000h, 9EFFh paragraphs are left.
  write({first_, true, 0, uint16_t(end_ - first_ - 1)});
  write_name(first_, "");
}

std::vector<MemoryChain::Mcb> MemoryChain::walk() const {
  std::vector<Mcb> chain;
  uint16_t at = first_;
  for (;;) {
    uint8_t sig = memory_.read8(pc::linear(at, 0));
    Mcb mcb{at, sig == kLast, memory_.read16(pc::linear(at, kOwnerOffset)),
            memory_.read16(pc::linear(at, kSizeOffset))};
    // Computed in 32 bits so that a damaged size cannot wrap round to a plausible segment: a
    // header at 0100h with size FFFFh gives 10100h, which fails the test below.
    uint32_t next = uint32_t(at) + 1 + mcb.size;
    if ((sig != kMiddle && sig != kLast) || next > end_ || (mcb.last && next != end_))
      throw Error(Err::out_of_memory, "Memory control blocks destroyed");
    chain.push_back(mcb);
    if (mcb.last) return chain;
    at = uint16_t(next);
  }
}

MemoryChain::Mcb MemoryChain::find(uint16_t segment) const {
  // Callers know a block by the segment of its data, one above its header. The result is a copy,
  // so a change needs write() to take effect.
  for (const Mcb& m : walk())
    if (uint16_t(m.at + 1) == segment) return m;
  throw Error(Err::illegal_function_call, "No memory block at that segment");
}

void MemoryChain::write(const Mcb& mcb) {
  memory_.write8(pc::linear(mcb.at, 0), mcb.last ? kLast : kMiddle);
  memory_.write16(pc::linear(mcb.at, kOwnerOffset), mcb.owner);
  memory_.write16(pc::linear(mcb.at, kSizeOffset), mcb.size);
}

void MemoryChain::write_name(uint16_t mcb, std::string_view name) {
  for (size_t i = 0; i < kNameLength; ++i)
    memory_.write8(pc::linear(mcb, uint16_t(kNameOffset + i)), i < name.size() ? uint8_t(name[i]) : 0);
}

void MemoryChain::merge_free() {
  std::vector<Mcb> chain = walk();
  std::vector<Mcb> merged;
  for (const Mcb& m : chain) {
    if (!merged.empty() && merged.back().owner == 0 && m.owner == 0) {
      // The absorbed header becomes usable space too: free blocks of 10 and 20 paragraphs join
      // into 31. Comparing with merged.back() lets a run of several free blocks collapse into one.
      merged.back().size = uint16_t(merged.back().size + 1 + m.size);
      merged.back().last = m.last;
      write(merged.back());
    } else {
      merged.push_back(m);
    }
  }
}

uint16_t MemoryChain::allocate(uint16_t paragraphs, uint16_t owner, std::string_view name) {
  for (Mcb m : walk()) {
    if (m.owner != 0 || m.size < paragraphs) continue;
    if (m.size > paragraphs) {
      // The remainder gets its own header, taken out of the free space: 40 paragraphs from a block
      // of 100 leave 59. If just one paragraph is over, the remainder is a free block of size 0.
      // It inherits the last mark, which the allocated part then gives up.
      write({uint16_t(m.at + 1 + paragraphs), m.last, 0, uint16_t(m.size - paragraphs - 1)});
      write_name(uint16_t(m.at + 1 + paragraphs), "");
      m.last = false;
      m.size = paragraphs;
    }
    m.owner = owner;
    write(m);
    write_name(m.at, name);
    return uint16_t(m.at + 1);
  }
  throw Error(Err::out_of_memory, "Out of memory: " + std::to_string(paragraphs) + " paragraphs wanted, " +
                                      std::to_string(largest_free()) + " free in one block");
}

void MemoryChain::free(uint16_t segment) {
  Mcb m = find(segment);
  if (m.owner == 0) throw Error(Err::illegal_function_call, "Memory block is already free");
  m.owner = 0;
  write(m);
  write_name(m.at, "");
  merge_free();
}

void MemoryChain::resize(uint16_t segment, uint16_t paragraphs) {
  Mcb m = find(segment);
  if (m.owner == 0) throw Error(Err::illegal_function_call, "Memory block is free");
  if (paragraphs > m.size) {
    std::vector<Mcb> chain = walk();
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Mcb& c) { return c.at == m.at; });
    auto next = it + 1;
    uint32_t room = m.size;
    // Growth is in place, into the block directly behind, whose header paragraph is gained as
    // well.
    if (!m.last && next != chain.end() && next->owner == 0) room += 1u + next->size;
    if (room < paragraphs)
      throw Error(Err::out_of_memory,
                  "Out of memory: the block can grow to " + std::to_string(room) + " paragraphs");
    if (room > m.size) {
      // The whole neighbour is taken first and the surplus cut off below. A block of 16 that wants
      // 20, with 10 free behind it, becomes 27, then 20 with a free block of 6.
      m.size = uint16_t(room);
      m.last = next->last;
    }
  }
  if (paragraphs < m.size) {
    // The part cut off may now lie before another free block; merge_free() joins the two.
    write({uint16_t(m.at + 1 + paragraphs), m.last, 0, uint16_t(m.size - paragraphs - 1)});
    write_name(uint16_t(m.at + 1 + paragraphs), "");
    m.last = false;
    m.size = paragraphs;
  }
  write(m);
  merge_free();
}

uint16_t MemoryChain::largest_free() const {
  uint16_t best = 0;
  for (const Mcb& m : walk())
    if (m.owner == 0) best = std::max(best, m.size);
  return best;
}

bool MemoryChain::is_block(uint16_t segment) const {
  for (const Mcb& m : walk())
    if (uint16_t(m.at + 1) == segment) return m.owner != 0;
  // A free block and a segment that starts no block both give false, where find() would throw for
  // the latter.
  return false;
}

uint16_t MemoryChain::owner(uint16_t segment) const { return find(segment).owner; }
uint16_t MemoryChain::size(uint16_t segment) const { return find(segment).size; }

void MemoryChain::set_owner(uint16_t segment, uint16_t owner, std::string_view name) {
  Mcb m = find(segment);
  m.owner = owner;
  write(m);
  write_name(m.at, name);
}

std::vector<MemoryBlock> MemoryChain::blocks() const {
  std::vector<MemoryBlock> out;
  // Free blocks are listed too, with owner 0. Being a copy, the list stays usable while its caller
  // frees blocks, as end_process() does.
  for (const Mcb& m : walk()) out.push_back({uint16_t(m.at + 1), m.size, m.owner});
  return out;
}

}  // namespace dos
