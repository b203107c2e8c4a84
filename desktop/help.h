#pragma once
#include <string>

#include "base/runtime.h"
#include "desktop/clock.h"
#include "desktop/help_pages.h"
#include "desktop/pointer.h"
#include "desktop/step.h"

namespace desktop {

// The help menu and its pages on the text screen. It holds nothing of its own between uses.
class Help {
 public:
  Help(base::Runtime& rt, Pointer& pointer, Clock& clock) : rt_(rt), pointer_(pointer), clock_(clock) {}

  // Choices 1 to 6 show a page and 7 closes the menu; after either the menu screen is rebuilt.
  Step menu();

 private:
  void menu_click(std::string& key);
  void frame();
  void page(const HelpPage& shown);
  void page_wait();
  void print_page_clock();

  base::Runtime& rt_;
  Pointer& pointer_;
  Clock& clock_;
};

}  // namespace desktop
