#pragma once
#include <memory>
#include <string_view>

#include "platform/bgi/graphics.h"
#include "platform/dos/program.h"

namespace framepaint {

// Paints what every menu screen shares (dithered background, double border, title and menu
// bar with their shadows) and ends in graphics mode, leaving the picture in CGA memory for the
// program that ran it.
class FramePaint : public dos::Program {
 public:
  explicit FramePaint(const dos::ProgramStart& start);
  int run() override;

 private:
  void paint_background();
  void paint_border();
  void write_with_shadow(int x, int y, std::string_view text);
  void report_failure(int result);

  dos::Kernel& dos_;
  bgi::Graphics graphics_;
};

void register_program(dos::ProgramTable& programs);

}  // namespace framepaint
