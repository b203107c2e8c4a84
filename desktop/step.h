#pragma once

namespace desktop {

// Where control goes next. Every activity that "never returns" ends by naming the next step,
// and Desktop::run() takes it, so a desktop that runs commands for ever keeps a constant stack.
enum class Step { title_screen, restart_desktop, end };

}  // namespace desktop
