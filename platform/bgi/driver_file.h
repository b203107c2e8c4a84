#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bgi {

// What a driver file offers: its driver number and, for each mode, the geometry and the video
// BIOS mode that shows it.
struct DriverMode {
  int number = 0;
  int width = 0;
  int height = 0;
  int colours = 0;
  uint8_t bios_mode = 0;
};

struct DriverFile {
  int driver = 0;
  std::string display;  // the adapter family the driver draws for ("CGA")
  std::vector<DriverMode> modes;

  const DriverMode* mode(int number) const;
};

// The file name of a driver inside the driver directory.
constexpr std::string_view kCgaDriverFileName = "CGA.BGI";
// Larger files are not drivers of ours.
constexpr size_t kMaxDriverFileBytes = 4096;

// Reads a driver file's text. Anything that is not exactly the expected layout (wrong
// signature, a malformed or unknown line, no END line, text after it) is a damaged file:
// nullopt.
std::optional<DriverFile> parse_driver_file(std::span<const uint8_t> bytes);

}  // namespace bgi
