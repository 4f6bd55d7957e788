// magicschool: the game in a window. See AppOptions.h for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::AppParseResult parsed = app::ParseAppOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "magicschool: %s\n\n%s", parsed.error.c_str(), app::AppUsage().c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(app::AppUsage().c_str(), stdout);
    return 0;
  }
  return app::RunGameApp(*parsed.options);
}
