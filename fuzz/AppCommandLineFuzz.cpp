// The desktop game's command line on any arguments: it is taken, with every value in the range
// its usage states, or refused with a reason, never both and never neither.

#include <cstdint>
#include <string>

#include "app/AppOptions.h"
#include "fuzz/CommandLines.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = fuzz::SplitArgs(fuzz::Bytes(data, size));
  const app::AppParseResult parsed = app::ParseAppOptions(args);
  fuzz::Expect(parsed.options.has_value() != !parsed.error.empty(), "taken and refused at once, or neither");
  if (!parsed.options) return 0;
  const app::AppOptions& o = *parsed.options;
  if (o.help) return 0;
  fuzz::Expect(fuzz::Within(o.seconds, 0, game::kMaxRunMinutes * 60), "--seconds out of range");
  fuzz::Expect(o.drawEvery >= 1 && o.drawEvery <= 3600, "--draw-every out of range");
  fuzz::Expect(fuzz::Within(o.joystickSeconds, 0, 1e300), "--joystick-seconds out of range");
  if (o.joystick)
    fuzz::Expect(fuzz::Within(o.joystick->x, -1, 1) && fuzz::Within(o.joystick->y, -1, 1), "--joystick out of range");
  fuzz::Expect(fuzz::Within(o.session.sdkDelay, 0, 3600), "--sdk-delay out of range");
  fuzz::Expect(!(o.bot && o.joystick), "--bot and --joystick taken together");
  const app::AppParseResult again = app::ParseAppOptions(args);
  fuzz::Expect(again.options && again.options->seconds == o.seconds && again.options->screenshot == o.screenshot,
               "the same arguments read differently");
  return 0;
}
