#pragma once
#include <vterm.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/code_page.h"
#include "platform/host/output_filter.h"
#include "platform/pc/keymap.h"

namespace pc {
class Machine;
}

namespace host {

// A host program's terminal on the machine's 80x25 colour text screen, through libvterm: what
// the program prints becomes cells with their 16 colours, and the machine's keys become the
// bytes the terminal type (kTerminalType) sends. It takes the screen over as the program finds
// it (what DOS showed stays, the cursor where DOS left it) and gives it back with the cursor
// where the program left it, so DOS output goes on below.
class TerminalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr const char* kTerminalType = "xterm-256color";

  explicit TerminalScreen(pc::Machine& machine);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Output of the program, whatever it holds: sequences that libvterm cannot take are cut
  // first (OutputFilter).
  void feed(std::string_view bytes);
  // Writes the changed cells and the cursor to the machine's screen.
  void present();
  // A key stroke of the machine's keyboard.
  void type(pc::KeyStroke key);
  // Bytes for the program: typed keys and the terminal's answers to its queries.
  std::string& to_program() { return to_program_; }

  // The colour attribute (background << 4 | foreground, CGA colours) of a libvterm cell.
  static uint8_t attribute_of(const VTermScreenCell& cell, const VTermScreen* screen);

 private:
  struct Free {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };
  static int on_damage(VTermRect rect, void* self);
  static int on_move_cursor(VTermPos pos, VTermPos old, int visible, void* self);
  static int on_term_prop(VTermProp prop, VTermValue* value, void* self);
  static void on_output(const char* bytes, size_t length, void* self);
  void take_over_screen();
  uint32_t text_base() const;

  pc::Machine& machine_;
  CodePage code_page_;
  std::unique_ptr<VTerm, Free> vt_;
  VTermScreen* screen_ = nullptr;
  std::bitset<kRows> dirty_;
  VTermPos cursor_{0, 0};
  bool cursor_visible_ = true;
  bool cursor_moved_ = true;
  uint16_t saved_cursor_type_ = 0;
  uint8_t saved_mode_control_ = 0;
  std::string to_program_;
  OutputFilter filter_;
  std::string filtered_;
};

}  // namespace host
