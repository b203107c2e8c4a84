#pragma once
#include <cstdint>
#include <memory>

#include "platform/pc/crtc.h"
#include "platform/pc/ports.h"
#include "platform/pc/registration.h"
#include "platform/pc/video_adapter.h"

namespace pc {

class Machine;

// The Hercules Graphics Card: 64 KiB in two pages of 32 KiB, the first at B000:0000 and the
// second at B800:0000 when the configuration port maps it there; a 6845, mode control,
// status, light pen and configuration ports. Its picture is monochrome text in 9x14 cells or
// graphics laid out by the CRTC registers (the scan line within a character row picks an
// 8 KiB bank of the page shown).
//
// The Leading Edge Model D's built-in graphics are the same card with one difference: its
// second page answers at B800 whatever the configuration port says.
class Hercules : public VideoAdapter, public PortDevice {
 public:
  static constexpr uint32_t kMemorySize = 0x10000;
  static constexpr uint32_t kPageSize = 0x8000;
  static constexpr uint32_t kBankSize = 0x2000;
  static constexpr int kCellWidth = 9;
  static constexpr int kGlyphLines = 14;
  static constexpr int kGraphicsCellWidth = 16;  // a 6845 character is one word, 16 pixels

  static constexpr uint16_t kCrtcBase = 0x3B4;
  static constexpr uint16_t kCrtcIndexPort = 0x3B4;
  static constexpr uint16_t kCrtcDataPort = 0x3B5;
  static constexpr uint16_t kModeControlPort = 0x3B8;
  static constexpr uint16_t kLightPenSetPort = 0x3B9;
  static constexpr uint16_t kStatusPort = 0x3BA;
  static constexpr uint16_t kLightPenResetPort = 0x3BB;
  static constexpr uint16_t kConfigurationPort = 0x3BF;

  // Mode control (3B8h).
  static constexpr uint8_t kModeGraphics = 0x02;
  static constexpr uint8_t kModeVideoEnable = 0x08;
  static constexpr uint8_t kModeBlink = 0x20;
  static constexpr uint8_t kModeSecondPage = 0x80;  // graphics show the page at B800

  // Configuration (3BFh).
  static constexpr uint8_t kConfigAllowGraphics = 0x01;
  static constexpr uint8_t kConfigMapSecondPage = 0x02;

  // Status (3BAh). Bit 7 is low during the vertical retrace.
  static constexpr uint8_t kStatusHorizontalRetrace = 0x01;
  static constexpr uint8_t kStatusLightPenTriggered = 0x02;
  static constexpr uint8_t kStatusVideo = 0x08;
  static constexpr uint8_t kStatusNotVerticalRetrace = 0x80;

  // Attribute bits of a text cell.
  static constexpr uint8_t kAttributeIntense = 0x08;
  static constexpr uint8_t kAttributeBlink = 0x80;

  Hercules(Machine& machine, bool second_page_fixed);
  ~Hercules() override;
  Hercules(const Hercules&) = delete;
  Hercules& operator=(const Hercules&) = delete;

  std::string_view name() const override { return "hercules"; }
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
  uint8_t configuration() const { return configuration_; }
  const uint8_t* video_memory() const { return memory_.get(); }

 protected:
  ScanOut scan_out() const override;
  void render_text_row(Picture& out, int row, bool blink_on) const override;
  void render_graphics_line(Picture& out, int y) const override;

 private:
  // The geometry the CRTC registers give, kept within what a monitor could show.
  struct Layout {
    int columns, rows, lines_per_row, width, height;
  };
  Layout layout() const;
  uint32_t text_offset(const Layout& l, int row, int column) const;
  uint32_t graphics_offset(const Layout& l, int row, int line, int byte) const;
  uint32_t page_shown() const { return (mode_control_ & kModeSecondPage) ? kPageSize : 0; }
  void map_second_page();
  void render_text(Picture& out, const Layout& l, bool blink_on) const;
  void render_text_row(Picture& out, const Layout& l, int row, bool blink_on) const;
  void render_graphics(Picture& out, const Layout& l) const;
  void render_graphics_line(Picture& out, const Layout& l, int y) const;

  Machine& machine_;
  const bool second_page_fixed_;
  std::unique_ptr<uint8_t[]> memory_;
  Crtc6845 crtc_;
  uint8_t mode_control_ = 0;
  uint8_t configuration_ = 0;
  bool light_pen_triggered_ = false;
  uint32_t status_reads_ = 0;
  uint64_t register_writes_ = 0;
  bool second_page_mapped_ = false;
  // What answered at B800 before the second page covered it (a CGA's memory, or nothing).
  uint8_t* covered_[2] = {nullptr, nullptr};

  mutable ChangeWatch watch_{kMemorySize};

  Registration ports_;
};

}  // namespace pc
