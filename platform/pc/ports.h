#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pc/registration.h"

namespace pc {

// A device on the I/O bus.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
};

struct PortClaim {
  uint16_t port;
  const char* description;
};

// Byte-wide port I/O dispatched to the devices that claimed each port. A port nobody answers
// reads 0xFF.
class Ports {
 public:
  [[nodiscard]] Registration attach(PortDevice& device, std::vector<PortClaim> claims);

  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  // Who answers a port, for traces and tests ("" when nobody does).
  std::string describe(uint16_t port) const;

 private:
  struct Entry {
    PortDevice* device;
    const char* description;
  };
  std::unordered_map<uint16_t, Entry> ports_;
};

}  // namespace pc
