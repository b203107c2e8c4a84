/*
 * Routes byte I/O to the device that claimed the port; ending the Registration from attach removes
 * its claims.
 */
#include "platform/pc/ports.h"

#include <stdexcept>

namespace pc {

Registration Ports::attach(PortDevice& device, std::vector<PortClaim> claims) {
  // Checking against the map comes before the first insertion, so a clash throws with the map
  // unchanged.
  for (const auto& c : claims)
    if (ports_.count(c.port)) throw std::logic_error("two devices claim one port");
  std::vector<uint16_t> taken;
  for (const auto& c : claims) {
    ports_[c.port] = {&device, c.description};
    taken.push_back(c.port);
  }
  // The closure keeps `this`, so the Ports object must outlive the Registration.
  return Registration([this, taken] {
    for (uint16_t p : taken) ports_.erase(p);
  });
}

uint8_t Ports::in(uint16_t port) {
  auto it = ports_.find(port);
  return it == ports_.end() ? 0xFF : it->second.device->in(port);
}

void Ports::out(uint16_t port, uint8_t value) {
  auto it = ports_.find(port);
  if (it != ports_.end()) it->second.device->out(port, value);
}

std::string Ports::describe(uint16_t port) const {
  auto it = ports_.find(port);
  return it == ports_.end() ? std::string() : std::string(it->second.description);
}

}  // namespace pc
