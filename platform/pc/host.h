#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

enum class IdleKind {
  keyboard_poll,  // a program polled the keyboard and nothing was pending
  mouse_poll,     // a program polled the mouse driver (position, buttons, press counters)
  sleep,          // a program waits for time to pass
  // The command interpreter looks for Ctrl-C between batch lines: keys waiting may be taken,
  // but it asks for none, so a script that has ended does not end the machine here.
  break_look,
  // A host program (or DOSBox) runs in real time: the machine waits on its descriptor
  // (Machine::wake_descriptor) as well as for input and time.
  host_waiting,  // it waits for input: its terminal is quiet and none of its processes runs
  host_busy,     // it is working, or has just printed
};

// The frontend side of the machine. Idle points are the only places where a program yields:
// there the frontend takes new input, presents a frame when one is due and sleeps briefly
// (never past `wake_at_us` of the machine clock), waking early when the machine's wake
// descriptor, if any, becomes readable. The script runner acts at keyboard polls and where a host
// program waits: by then the program has dealt with the input it was given before.
class Host {
 public:
  virtual ~Host() = default;
  virtual void idle(Machine& machine, IdleKind kind, int64_t wake_at_us) = 0;
  virtual void tone(int /*frequency_hz*/, int64_t /*duration_us*/) {}
  // A tone of unknown length (the speaker port switched on) until tone_off().
  virtual void tone_on(int /*frequency_hz*/) {}
  virtual void tone_off() {}
  virtual void trace(std::string_view /*event*/) {}
  // A character written through the video BIOS's teletype (int 10h function 0Eh), which is how
  // DOS's console output reaches the screen.
  virtual void teletype(uint8_t /*code*/) {}
  // What a host program writes to its terminal, as it comes, before the screen shows it.
  virtual void terminal_output(std::string_view /*bytes*/) {}
};

// Thrown through every program when the machine is switched off (the window closed, EXIT at
// the top level, the end of a script). Deliberately not a std::exception: nothing but the
// frontend's top level may catch it.
struct PowerOff {};

// Thrown through every program when a program halts the machine for good. Like PowerOff it is
// no std::exception, so only the frontend's top level sees it: the window keeps the last
// picture until it is closed, the runner reports the machine stopped.
struct MachineHalted {
  const char* why;
};

}  // namespace pc
