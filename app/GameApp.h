#pragma once
// The desktop game's frame loop: opens the window, plugs the real input, sound and haptics into
// a game::GameSession, starts it and then, every frame, takes the window's events,
// steps the world by the real time since the last frame (at most 0.1 s) and draws it. With
// --screenshot it steps fixed 1/60 s frames instead and saves the last one. On closing it logs
// what closed it and what the save then holds ("magicschool: the save holds money 57, …").

#include "app/AppOptions.h"

namespace app {

/// The process exit code: 0 after a normal close or a saved screenshot; 1 when the game cannot
/// run here (no display, no OpenGL 3.3, the picture cannot be saved) or its content fails to load
/// (the build list, the boot or level scene, an asset or a template they name, at any frame); 4
/// when a screenshot run is closed (its window or a signal) before its picture. Closing by the
/// window or by SIGTERM, SIGINT or SIGHUP (app/QuitSignals.h) ends the loop before the next
/// frame and saves as losing focus does.
int RunGameApp(const AppOptions& options);

}  // namespace app
