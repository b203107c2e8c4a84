/*
 * Moves CGA screen memory to and from an image file. Saving joins header and memory in one buffer
 * and hands it over in a single write. Loading gathers header and payload first and touches screen
 * memory only once both are complete.
 */
#include "base/screen_image.h"

#include <algorithm>

#include "base/whole_file.h"
#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/pc/cga_layout.h"
#include "platform/pc/memory.h"

namespace base {

namespace {

uint32_t cga_base() { return pc::linear(pc::cga::kSegment, 0); }

}  // namespace

void save_screen_image(dos::Kernel& dos, const pc::Memory& memory, std::string_view name) {
  std::string bytes(kScreenImageSize, '\0');
  auto header = screen_image_header();
  std::copy(header.begin(), header.end(), bytes.begin());
  memory.read_block(cga_base(),
                    std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()) + kScreenImageHeader,
                                       pc::cga::kMemorySize));
  write_whole_file(dos, name, bytes);
}

void load_screen_image(dos::Kernel& dos, pc::Memory& memory, std::string_view name) {
  ReadFile file(dos, name);
  // Read only the header and what it says to copy; the rest of a file is never looked at.
  std::vector<uint8_t> bytes(kScreenImageHeader);
  // Reads on from byte `from` until the buffer is full or a read gives 0 bytes, then cuts the
  // buffer to what arrived, so that its size tells the checks below about a short file.
  auto read_fully = [&](size_t from) {
    size_t done = from;
    while (done < bytes.size()) {
      size_t got = dos.read(file.handle(), std::span<uint8_t>(bytes).subspan(done));
      if (got == 0) break;
      done += got;
    }
    bytes.resize(done);
  };
  read_fully(0);
  if (bytes.size() == kScreenImageHeader) {
    bytes.resize(kScreenImageHeader + screen_image_length(bytes));
    read_fully(kScreenImageHeader);
  }
  std::vector<uint8_t> payload = screen_image_payload(bytes);
  memory.write_block(cga_base(), payload);
}

}  // namespace base
