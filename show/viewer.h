#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime.h"
#include "platform/dos/program.h"

namespace show {

// The file viewer (stub TOLVACGA\SHOW.EXE): pages through a file on the 80x25 text screen.
// With a name on its command line it opens that file; otherwise, or when the file cannot be
// opened, it asks for one. An empty name leaves.
class Viewer : public dos::Program {
 public:
  explicit Viewer(const dos::ProgramStart& start);
  int run() override;

  static constexpr std::string_view kPrompt = "File to show: ";
  // More than this is not read: the viewer shows the beginning and says so.
  static constexpr size_t kMaxBytes = size_t(4) << 20;

 private:
  // One screen row of the file: a piece of at most 80 bytes of one of its lines.
  struct Row {
    size_t offset = 0, length = 0;
    size_t line = 0;  // from 1
  };

  std::string ask_for_name();
  bool load(const std::string& name);  // false: said why on the screen
  void split_rows();
  void page_through();
  void draw();
  void draw_bar(int row, std::string_view left, std::string_view right);

  base::Runtime rt_;
  std::string tail_;
  std::string name_;  // the full DOS name of the file shown
  std::string bytes_;
  bool cut_short_ = false;
  std::vector<Row> rows_;
  size_t line_count_ = 0;
  size_t top_ = 0;  // the first row shown
};

void register_program(dos::ProgramTable& programs);

}  // namespace show
