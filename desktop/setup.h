#pragma once
#include <string_view>

#include "base/runtime.h"
#include "desktop/clock.h"
#include "desktop/config.h"
#include "desktop/pointer.h"
#include "desktop/step.h"

namespace desktop {

// The desktop's configuration and the one dialog that changes it: the settings are read from
// \tolvacga\Tolva.cfg at every rebuild and written only by the setup dialog.
class Setup {
 public:
  static constexpr std::string_view kConfigFile = "\\tolvacga\\Tolva.cfg";

  Setup(base::Runtime& rt, Pointer& pointer) : rt_(rt), pointer_(pointer) {}

  const DesktopConfig& config() const { return config_; }
  void read_config();
  // The clock follows the answers as they are given.
  Step dialog(Clock& clock);

 private:
  void write_config();

  base::Runtime& rt_;
  Pointer& pointer_;
  DesktopConfig config_;
};

}  // namespace desktop
