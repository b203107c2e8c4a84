/*
 * Fills the program table by calling the registration function of each built-in program in turn;
 * System's constructor does this before it creates the DOS kernel on that table.
 */
#include "app/programs/builtin_programs.h"

#include "cgaemu/cgaemu.h"
#include "desktop/desktop.h"
#include "entryedit/entry_edit.h"
#include "framepaint/frame_paint.h"
#include "iconedit/icon_edit.h"
#include "iconscan/icon_scan.h"
#include "platform/command/interpreter.h"
#include "platform/host/doslink_program.h"
#include "platform/host/hostlink_program.h"
#include "screenbuild/screen_build.h"
#include "show/viewer.h"

// Each program adds its include here and its call below.

void register_builtin_programs(dos::ProgramTable& programs) {
  cgaemu::register_program(programs);
  command::register_program(programs);
  desktop::register_program(programs);
  entryedit::register_program(programs);
  framepaint::register_program(programs);
  // The host namespace supplies two programs, so the second registration function has a name of
  // its own.
  host::register_program(programs);
  host::register_doslink_program(programs);
  iconedit::register_program(programs);
  iconscan::register_program(programs);
  screenbuild::register_program(programs);
  show::register_program(programs);
}
