#pragma once
#include <optional>

#include "base/runtime.h"
#include "desktop/config.h"
#include "desktop/dialog.h"
#include "desktop/item.h"
#include "desktop/pointer.h"
#include "desktop/step.h"

namespace desktop {

// Whatever runs a program: an item of the grid, the menu band's Print, Show and Shell, and the
// way out to DOS. A child program runs inside the call; any other runs from the launch batch
// file after the desktop has ended. It holds nothing of its own between uses.
class Launcher {
 public:
  Launcher(base::Runtime& rt, Pointer& pointer, Dialog& dialog, const DesktopConfig& config)
      : rt_(rt), pointer_(pointer), dialog_(dialog), config_(config) {}

  // The item in cell (x, y); nullopt: refused, the loop goes on.
  std::optional<Step> launch_item(const Item& item, int x, int y);
  Step exit_to_dos();
  Step print_command();
  Step show_command();
  Step shell_command();

 private:
  Step run_tolva_app(const Item& item);
  Step enter_menu_level(const Item& item);

  base::Runtime& rt_;
  Pointer& pointer_;
  Dialog& dialog_;
  const DesktopConfig& config_;
};

}  // namespace desktop
