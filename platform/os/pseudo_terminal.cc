/*
 * Opens the master of a new pseudo-terminal, unlocks its slave, keeps the slave's path and sets
 * the window size; a failure before the sizing throws SpawnError.
 */
#include "platform/os/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/os/process.h"

namespace os {

PseudoTerminal::PseudoTerminal(int rows, int columns) {
  auto failed = [](const char* what) {
    return SpawnError(std::string("cannot make a terminal (") + what + "): " + std::strerror(errno));
  };
  // O_NOCTTY keeps the new terminal from becoming tolva's own controlling terminal, and O_CLOEXEC
  // closes the master in programs it executes.
  master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!master_) throw failed("posix_openpt");
  if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) throw failed("unlockpt");
  char name[128];
  if (::ptsname_r(master_.get(), name, sizeof name) != 0) throw failed("ptsname");
  slave_name_ = name;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &size);
}

}  // namespace os
