#pragma once

namespace os {

// SIGINT, SIGTERM and SIGHUP ask for a power-off instead of ending tolva on the spot, so that
// the machine ends what it started and writes what it must; the frontends look at their idle
// points. A second such signal ends tolva at once, for a machine that no longer idles.
void catch_termination_signals();
bool termination_requested();

}  // namespace os
