#pragma once
#include <string>
#include <string_view>

#include "cgaemu/cgaemu.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "platform/pc/timer.h"
#include "tests/support/machine_fixture.h"

// A machine of the given kind with CGAEMU.EXE on drive C:. What the program prints goes to a
// file through its standard output; a hook in front of the BIOS, there before the emulator,
// notes the calls the emulator passes on.
struct EmulatorMachine : support::MachineFixture {
  explicit EmulatorMachine(pc::MachineKind kind)
      : MachineFixture("tolva-cgaemu-", support::virtual_config(kind)) {
    cgaemu::register_program(programs);
    write_host("TOLVACGA/CGAEMU.EXE", "TOLVA-PROGRAM cgaemu\r\n");
    dos.set_current_drive('C');
    pc::Interrupts& ints = machine.interrupts();
    bios = ints.vector(pc::bios::kVideoInterrupt);
    hook_at = ints.next_rom_address();
    hook = ints.install(hook_at, [this](pc::Regs& r) {
      last_passed_function = r.ah();
      machine.interrupts().call(bios, r);
    });
    ints.set_vector(pc::bios::kVideoInterrupt, hook_at);
  }

  // Runs CGAEMU with `tail` and returns what it printed.
  std::string run(std::string_view tail) {
    const int screen = dos.duplicate(dos::kStdout);
    const int file = dos.create("C:\\OUT.TXT");
    dos.force_duplicate(file, dos::kStdout);
    struct Restore {
      dos::Kernel& dos;
      int screen, file;
      ~Restore() {
        dos.force_duplicate(screen, dos::kStdout);
        dos.close(screen);
        dos.close(file);
      }
    };
    try {
      Restore restore{dos, screen, file};
      dos.exec("C:\\TOLVACGA\\CGAEMU.EXE", tail);
    } catch (const pc::MachineHalted&) {
      output = read_host("OUT.TXT");
      throw;
    }
    output = read_host("OUT.TXT");
    return output;
  }

  pc::Regs int10(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return support::int10(machine, ah, al, bx, cx, dx);
  }
  uint8_t internal_mode() { return int10(0xBF).al(); }

  // Lets `count` timer ticks happen.
  void ticks(int count) {
    for (int i = 0; i < count; ++i) {
      machine.clock().advance_us(54'926);
      machine.timer().deliver_due_ticks();
    }
  }

  std::string output;
  pc::FarPtr bios, hook_at;
  pc::Registration hook;
  int last_passed_function = -1;
};
