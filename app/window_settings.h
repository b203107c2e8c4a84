#pragma once
#include <optional>

// How the window shows the machine's picture, from the options or the configuration file.
enum class WindowFilter {
  sharp,    // whole-number scaling first, then smoothly to the window's size
  integer,  // whole-number scaling only, with a border
  nearest,  // nearest pixel straight to the window's size
};

// The tint of the monitor the picture is shown on.
enum class MonitorTint { colour, white, green, amber };

struct WindowSettings {
  // The window opens at 640*scale x 480*scale; none: the largest such size the screen holds.
  std::optional<int> scale;
  bool fullscreen = false;
  WindowFilter filter = WindowFilter::sharp;
  MonitorTint monitor = MonitorTint::colour;
};
