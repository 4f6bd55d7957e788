/*
 * Holds a pixel size per engine, created as 1280 by 720 on first use.
 */
#include "engine/Services/Screen.h"

#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"

namespace engine {

namespace {
struct ScreenSize {
  int width = 1280;
  int height = 720;
};
// Returns the engine's stored object by reference, so SetSize changes what later Width and Height
// calls read.
ScreenSize& State() {
  return Engine::Current().Services().GetOr<ScreenSize>([] { return std::make_shared<ScreenSize>(); });
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
  // Rejected before State is touched, so both dimensions stay at least 1.
  if (width < 1 || height < 1) {
    Log::Warning("Screen::SetSize(" + std::to_string(width) + ", " + std::to_string(height) +
                 "): a screen needs at least one pixel each way; size unchanged");
    return;
  }
  State() = {width, height};
}

}  // namespace engine
