#pragma once
#include <array>
#include <cstdint>

#include "platform/pc/address.h"
#include "platform/pc/registration.h"
#include "platform/pc/regs.h"
#include "platform/pc/video_bios.h"

namespace pc {
class Machine;
}

namespace cgaemu {

// What the installer found out about the display hardware.
struct Hardware {
  bool cga_present = false;
  bool mono_text_present = false;
  bool hercules_graphics = false;
};

// The resident part: it answers the video BIOS (int 10h) and the timer tick (int 08h) from
// handlers inside its own memory block, emulates the CGA modes on the Hercules card and keeps
// the card's page showing what CGA software wrote. It lives as long as that block.
class Resident {
 public:
  // Puts the handlers, the glyphs and the banner copy into the block at `psp`, saves the
  // current int 08h and 10h vectors there and points both at the handlers.
  Resident(pc::Machine& machine, uint16_t psp, const Hardware& hardware);
  // Gives the vectors back if they still lead here, so a block freed without uninstalling
  // leaves no vector pointing at code that is gone.
  ~Resident();
  Resident(const Resident&) = delete;
  Resident& operator=(const Resident&) = delete;

  uint8_t internal_mode() const { return internal_mode_; }

  // The handlers, as the vectors reach them.
  void video(pc::Regs& regs);
  void timer_tick(pc::Regs& regs);

 private:
  void set_state(pc::Regs& regs);
  void query(pc::Regs& regs) const;
  using CrtcTable = std::array<uint8_t, pc::Crtc6845::kTableLength>;
  void set_mode(uint8_t mode, bool internal_call);
  void home();
  void reset_card(const CrtcTable& table, bool graphics);
  void enter_mono(uint8_t previous, bool already_mono);
  void enter_emulated(uint8_t mode, uint8_t previous);
  void periodic_copy();
  void emulated_function(pc::Regs& regs);
  void chain(uint16_t saved_vector, pc::Regs& regs);
  pc::VideoMemory screen() const;
  void copy_page(uint16_t from_segment, uint16_t to_segment);

  pc::Machine& machine_;
  const uint16_t psp_;
  const Hardware hardware_;
  uint8_t internal_mode_ = 0;
  bool emulation_active_ = false;
  bool graphics_copy_ = false;
  bool text_copy_ = false;
  bool copy_enabled_ = false;
  uint16_t copy_position_ = 0xFFFF;
  bool internal_call_ = false;
  bool busy_ = false;

  pc::Registration timer_handler_;
  pc::Registration video_handler_;
};

}  // namespace cgaemu
