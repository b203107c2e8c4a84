#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/pc/cga_layout.h"
#include "platform/pc/crtc.h"
#include "platform/pc/ports.h"
#include "platform/pc/registration.h"
#include "platform/pc/video_adapter.h"

namespace pc {

class Machine;

// The Color/Graphics Adapter: 16 KiB of memory at B800:0000 (seen again at B800:4000), a 6845,
// the mode control and colour select registers and the status port. Its picture is always
// 640x200: text cells are 8x8 (16x8 in 40 columns), 320x200 pixels are two wide.
class Cga : public VideoAdapter, public PortDevice {
 public:
  static constexpr uint32_t kMemorySize = cga::kMemorySize;
  static constexpr uint32_t kBankSize = cga::kBankSize;
  static constexpr int kWidth = cga::kWidth;
  static constexpr int kHeight = cga::kHeight;
  static constexpr int kTextRows = 25;
  static constexpr int kCellLines = 8;

  static constexpr uint16_t kCrtcBase = 0x3D4;
  static constexpr uint16_t kCrtcIndexPort = 0x3D4;
  static constexpr uint16_t kCrtcDataPort = 0x3D5;
  static constexpr uint16_t kModeControlPort = 0x3D8;
  static constexpr uint16_t kColourSelectPort = 0x3D9;
  static constexpr uint16_t kStatusPort = 0x3DA;
  static constexpr uint16_t kLightPenResetPort = 0x3DB;
  static constexpr uint16_t kLightPenSetPort = 0x3DC;

  // Mode control (3D8h).
  static constexpr uint8_t kMode80Columns = 0x01;
  static constexpr uint8_t kModeGraphics = 0x02;
  static constexpr uint8_t kModeMonochrome = 0x04;  // 320x200: the third palette on RGB
  static constexpr uint8_t kModeVideoEnable = 0x08;
  static constexpr uint8_t kModeHighResolution = 0x10;  // 640x200 two colours
  static constexpr uint8_t kModeBlink = 0x20;           // attribute bit 7 blinks (else bright background)

  // Colour select (3D9h).
  static constexpr uint8_t kColourMask = 0x0F;  // 320x200 background, 640x200 foreground, text border
  static constexpr uint8_t kColourIntensity = 0x10;
  static constexpr uint8_t kColourPalette1 = 0x20;  // cyan, magenta, white instead of green, red, brown

  // Status (3DAh).
  static constexpr uint8_t kStatusDisplayInactive = 0x01;
  static constexpr uint8_t kStatusLightPenTriggered = 0x02;
  static constexpr uint8_t kStatusLightPenSwitch = 0x04;
  static constexpr uint8_t kStatusVerticalRetrace = 0x08;

  explicit Cga(Machine& machine);
  ~Cga() override;
  Cga(const Cga&) = delete;
  Cga& operator=(const Cga&) = delete;

  std::string_view name() const override { return "cga"; }
  void render(Picture& out, bool blink_on) const override;
  uint64_t change_stamp() const override;
  bool text_mode() const override { return !(mode_control_ & kModeGraphics); }
  TextCells text_cells() const override;
  std::vector<uint8_t> display_memory() const override;

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  Crtc6845& crtc() { return crtc_; }
  const Crtc6845& crtc() const { return crtc_; }
  uint8_t mode_control() const { return mode_control_; }
  uint8_t colour_select() const { return colour_select_; }
  const uint8_t* video_memory() const { return memory_.get(); }

 protected:
  ScanOut scan_out() const override;
  void render_text_row(Picture& out, int row, bool blink_on) const override;
  void render_graphics_line(Picture& out, int y) const override;

 private:
  int text_columns() const { return (mode_control_ & kMode80Columns) ? 80 : 40; }
  uint32_t text_offset(int row, int column) const;
  void render_text(Picture& out, bool blink_on) const;
  uint32_t graphics_offset(int y, int byte_in_row) const;

  Machine& machine_;
  std::unique_ptr<uint8_t[]> memory_;
  Crtc6845 crtc_;
  uint8_t mode_control_ = 0;
  uint8_t colour_select_ = 0;
  bool light_pen_triggered_ = false;
  uint32_t status_reads_ = 0;
  uint64_t register_writes_ = 0;

  // What the picture was computed from when change_stamp() last looked.
  mutable ChangeWatch watch_{kMemorySize};

  Registration ports_;
};

}  // namespace pc
