#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/video_adapter.h"

namespace frontends {

// A two-colour picture: one byte a pixel, 1 where the picture has ink (a palette index other
// than black), 0 elsewhere.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
  friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

Bitmap to_bitmap(const pc::Picture& picture);

// PBM keeps its own convention: bit 1 is black. Ink is therefore written as 0, so the file
// looks in a viewer as it looks on the screen.
std::string encode_pbm(const Bitmap& bitmap);
// Reads a plain (P1) or binary (P4) PBM; throws std::runtime_error naming what is wrong.
Bitmap decode_pbm(const std::string& bytes);

// The picture in its own colours; throws std::runtime_error when libpng is not built in or
// encoding fails.
std::string encode_png(const pc::Picture& picture);

// Writes a whole file through a temporary name beside it, so a failure never leaves half a file.
// Only a regular file (or a new name) is replaced so: a device, a FIFO or a link is written into
// in place, and a write that fails there (ENOSPC on /dev/full) throws all the same.
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace frontends
