// The headless host's command line on any arguments: it is taken, with every value in the range
// its usage states, or refused with a reason, never both and never neither.

#include <cstdint>
#include <string>

#include "fuzz/CommandLines.h"
#include "fuzz/FuzzCheck.h"
#include "sim/SimOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = fuzz::SplitArgs(fuzz::Bytes(data, size));
  const sim::ParseResult parsed = sim::ParseSimOptions(args);
  fuzz::Expect(parsed.options.has_value() != !parsed.error.empty(), "taken and refused at once, or neither");
  if (!parsed.options) return 0;
  const sim::SimOptions& o = *parsed.options;
  if (o.help) return 0;
  fuzz::Expect(!o.session.dataDir.empty(), "taken without a data folder");
  fuzz::Expect(fuzz::Within(o.minutes, 0, game::kMaxRunMinutes),
               "--minutes out of range: " + std::to_string(o.minutes));
  for (double every : {o.restartEvery, o.killEvery})
    fuzz::Expect(every == 0 || fuzz::Within(every, 0.01, game::kMaxRunMinutes),
                 "a restart interval out of range: " + std::to_string(every));
  fuzz::Expect(fuzz::Within(o.session.sdkDelay, 0, 3600), "--sdk-delay out of range");
  // The same arguments read the same way twice.
  const sim::ParseResult again = sim::ParseSimOptions(args);
  fuzz::Expect(again.options && again.options->minutes == o.minutes && again.options->report == o.report &&
                   again.options->session.seed == o.session.seed,
               "the same arguments read differently");
  return 0;
}
