#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dos {
class Kernel;
}
namespace pc {
class Memory;
}

namespace base {

// Screen image file: a 7-byte header (type FDh, segment B800h, offset 0, length 4000h, words
// little-endian) and the 16384 bytes of CGA memory.
inline constexpr size_t kScreenImageHeader = 7;
inline constexpr size_t kScreenImageSize = kScreenImageHeader + 0x4000;

std::array<uint8_t, kScreenImageHeader> screen_image_header();

// Creates or replaces the file with the header and all of CGA memory.
void save_screen_image(dos::Kernel& dos, const pc::Memory& memory, std::string_view name);

// Copies the length the header gives (never more than the 16384 bytes of screen memory) into
// CGA memory from offset 0, all at once. The segment, offset and type fields are not used. A
// file shorter than its header and the bytes to copy fails with error 62 and leaves the screen
// as it was.
void load_screen_image(dos::Kernel& dos, pc::Memory& memory, std::string_view name);

// How many bytes after the header a file with this header puts into screen memory.
size_t screen_image_length(std::span<const uint8_t> header);
// The bytes such a file would put into screen memory (error 62 when short).
std::vector<uint8_t> screen_image_payload(std::span<const uint8_t> file);

}  // namespace base
