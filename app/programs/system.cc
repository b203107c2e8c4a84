/*
 * Puts the virtual PC, the program table and the DOS kernel together, then runs COMMAND.COM on
 * them until the machine is off. The constructor does the whole setup, and boot only starts the
 * interpreter and turns its failures into std::runtime_error.
 */
#include "app/programs/system.h"

#include <stdexcept>

#include "app/programs/builtin_programs.h"

System::System(SystemOptions options) : options_(std::move(options)) {
  machine_ = std::make_unique<pc::Machine>(options_.machine);
  register_builtin_programs(programs_);
  kernel_ = std::make_unique<dos::Kernel>(*machine_, programs_);
  kernel_->set_foreign_runner(host::foreign_runner(options_.host));
  kernel_->map_drive('C', options_.root);
  // A further drive with the letter C is mapped after the root and so takes its place. Write
  // protection follows below because its drives must already be mapped.
  for (const auto& [letter, folder] : options_.drives) kernel_->map_drive(letter, folder);
  kernel_->set_current_drive('C');
  for (char letter : options_.read_only) kernel_->set_drive_read_only(letter, true);
  kernel_->set_fault_plan(options_.faults);
  kernel_->set_env("COMSPEC", kComspec);
  kernel_->set_env("PATH", kPath);
}

System::~System() = default;

void System::boot() {
  // power_off may report itself by throwing PowerOff, which must not escape from boot.
  auto switch_off = [this] {
    try {
      machine_->power_off();
    } catch (const pc::PowerOff&) {
    }
  };
  if (!kernel_->exists(kComspec)) {
    switch_off();
    throw std::runtime_error(std::string(kComspec) + " is missing from drive C: (" + options_.root.string() +
                             ")");
  }
  try {
    if (options_.run_line) {
      run_exit_code_ = kernel_->exec(kComspec, " /C " + *options_.run_line);
    } else {
      // /P: the primary interpreter runs the starting batch file first and powers off at EXIT.
      kernel_->exec(kComspec, " /P");
    }
  } catch (const pc::PowerOff&) {
    // The machine is already off, so switch_off is skipped. If this ended a --run line,
    // run_exit_code_ stays empty.
    return;
  } catch (const dos::Error& e) {
    switch_off();
    throw std::runtime_error(std::string("the command interpreter failed: ") + e.what());
  }
  switch_off();
}
