#pragma once
// Closing the game from outside the window: SIGTERM (`kill`, a desktop closing a window it does
// not manage, a logout), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal or the session
// going away) end the frame loop as the close button does, so the game writes its save. The
// handlers only note the signal; the frame loop looks at it once a frame. Process-wide: a process
// has one set of signal handlers.

namespace app::QuitSignals {

/// Installs the handlers and tells SDL to install none of its own (SDL's would turn SIGINT and
/// SIGTERM into a quit event but leave SIGHUP to kill the game unsaved); ignores SIGPIPE, so a
/// log into a pipe that closed cannot kill the game while it closes. Call before SDL starts.
void Install();
/// The first quit signal received since Install(), or 0.
int Received();
/// "SIGTERM", "SIGINT", "SIGHUP" (or "signal N").
const char* Name(int signal);

}  // namespace app::QuitSignals
