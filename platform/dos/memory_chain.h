#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos/kernel.h"
#include "platform/pc/memory.h"

namespace dos {

// The chain of memory control blocks in conventional memory, kept in the machine's memory as
// DOS keeps it: a 16-byte MCB ('M', or 'Z' for the last) before every block, holding the
// owner's PSP segment (0 for free), the size in paragraphs and the owner's name. Every
// operation walks the chain from its start, so a block is only ever taken for one when its MCB
// is really part of the chain.
class MemoryChain {
 public:
  MemoryChain(pc::Memory& memory, uint16_t first_mcb, uint16_t end_segment);

  // Lays out one free block over the whole area.
  void reset();

  uint16_t allocate(uint16_t paragraphs, uint16_t owner, std::string_view name);  // Err::out_of_memory
  // Err::illegal_function_call unless `segment` starts an allocated block.
  void free(uint16_t segment);
  void resize(uint16_t segment, uint16_t paragraphs);  // Err::out_of_memory when it cannot grow
  uint16_t largest_free() const;

  bool is_block(uint16_t segment) const;  // an allocated block starts here
  uint16_t owner(uint16_t segment) const;
  uint16_t size(uint16_t segment) const;
  void set_owner(uint16_t segment, uint16_t owner, std::string_view name);
  std::vector<MemoryBlock> blocks() const;

 private:
  struct Mcb {
    uint16_t at;  // segment of the MCB itself
    bool last;
    uint16_t owner;
    uint16_t size;
  };
  std::vector<Mcb> walk() const;  // Err::out_of_memory when the chain is damaged
  Mcb find(uint16_t segment) const;
  void write(const Mcb& mcb);
  void write_name(uint16_t mcb, std::string_view name);
  void merge_free();

  pc::Memory& memory_;
  uint16_t first_;
  uint16_t end_;
};

}  // namespace dos
