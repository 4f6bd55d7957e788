// magicschool-sim: the game headless. See SimOptions.h for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "sim/SimHost.h"
#include "sim/SimOptions.h"

// A refused command line returns 2 with the reason and usage on stderr, while --help returns 0
// with the usage on stdout. Otherwise RunSimulation's result becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  sim::ParseResult parsed = sim::ParseSimOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "magicschool-sim: %s\n\n%s", parsed.error.c_str(), sim::SimUsage().c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(sim::SimUsage().c_str(), stdout);
    return 0;
  }
  return sim::RunSimulation(*parsed.options);
}
