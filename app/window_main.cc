// tolva-window: tolva with its window; tolva hands window runs over to it.
#include "app/tolva_main.h"
#include "frontends/sdl/window.h"

namespace {

// Filter and tint are chosen by switches with no default, so a value added to either settings enum
// needs a case here; without one, the field keeps whatever sdl::WindowOptions starts with.
sdl::WindowOptions window_options(const WindowSettings& settings) {
  sdl::WindowOptions w;
  // A missing scale travels on as 0, so from here on an explicit 0 and no scale are the same.
  w.scale = settings.scale.value_or(0);
  w.fullscreen = settings.fullscreen;
  switch (settings.filter) {
    case WindowFilter::sharp:
      w.filter = sdl::Filter::sharp_bilinear;
      break;
    case WindowFilter::integer:
      w.filter = sdl::Filter::integer;
      break;
    case WindowFilter::nearest:
      w.filter = sdl::Filter::nearest;
      break;
  }
  switch (settings.monitor) {
    case MonitorTint::colour:
      w.monitor = sdl::Monitor::colour;
      break;
    case MonitorTint::white:
      w.monitor = sdl::Monitor::white;
      break;
    case MonitorTint::green:
      w.monitor = sdl::Monitor::green;
      break;
    case MonitorTint::amber:
      w.monitor = sdl::Monitor::amber;
      break;
  }
  return w;
}

int show_in_window(pc::Machine& machine, const std::function<void()>& boot, os::Output* trace,
                   const WindowSettings& settings) {
  return sdl::run_window(machine, boot, trace, window_options(settings));
}

}  // namespace

// Passing a frontend makes tolva_main run the window in this process instead of handing the run to
// an executable again.
int main(int argc, char** argv) { return tolva_main(argc, argv, show_in_window); }
