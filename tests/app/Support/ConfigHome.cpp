// Every game these tests start (through std::system, popen or AppProcess) inherits this process's
// environment: pointing XDG_CONFIG_HOME at a folder of the test run's own, before any test, keeps
// them all from reading or writing the player's real settings in ~/.config.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct ConfigHome {
  ConfigHome() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                      ("magicschool-app-tests-config-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    _dir = dir;
  }
  ~ConfigHome() {
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  std::filesystem::path _dir;
};

const ConfigHome kConfigHome;

}  // namespace
