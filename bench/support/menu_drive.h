#pragma once
// A machine and kernel over a fresh temporary drive C: (removed at the end), and the files of a
// menu level of 41 items written through the kernel, for the in-process file benchmarks.
#include <filesystem>
#include <random>
#include <string>

#include "base/item_list.h"
#include "base/plf.h"
#include "base/screen_image.h"
#include "platform/dos/kernel.h"
#include "platform/pc/machine.h"

namespace bench_support {

struct MenuDrive {
  MenuDrive() : machine(config()), dos(machine, programs) {
    std::random_device rd;
    root = std::filesystem::temp_directory_path() / ("tolva-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(root / "TOLVACGA" / "PLF");
    dos.map_drive('C', root);
    dos.set_current_drive('C');
  }
  ~MenuDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  MenuDrive(const MenuDrive&) = delete;
  MenuDrive& operator=(const MenuDrive&) = delete;
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.virtual_clock = true;
    return c;
  }

  // ITEM1 to ITEM41 in \TOLVACGA\PLF, and the item list naming them and a screen image in the
  // current directory; `record` is left as the last one written.
  void write_menu_level() {
    base::ItemList list;
    for (int k = 1; k <= 41; ++k) {
      list.entry(k) = "ITEM" + std::to_string(k);
      record.description = "Application number " + std::to_string(k) + ", ready to run";
      record.icon_name = "APP.CGA";
      record.position_x = std::to_string((k - 1) % 9 + 1);
      record.position_y = std::to_string((k - 1) / 9 + 1);
      base::write_plf(dos, base::plf_path(list.entry(k)), record);
    }
    base::save_item_list(dos, list);
    base::save_screen_image(dos, machine.memory(), "TLVSCR.TLV");
  }

  std::filesystem::path root;
  pc::Machine machine;
  dos::ProgramTable programs;
  dos::Kernel dos;
  base::PlfRecord record;
};

}  // namespace bench_support
