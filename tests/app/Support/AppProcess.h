#pragma once
// The window game run as a person runs it, for the tests of closing it: started in the
// background on a display, its log (stderr) watched while it plays, then closed from outside (a
// signal, the close button) and waited for.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace apptest {

class AppProcess {
 public:
  /// Starts `binary args` with DISPLAY=`display` (SDL's own video driver choice, no
  /// SDL_VIDEODRIVER), silent sound, stdout and stderr into files under `dir`; `env` adds or
  /// replaces variables ("XDG_CONFIG_HOME=…": the settings folder of a test of its own).
  AppProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& display,
             const std::filesystem::path& dir, const std::vector<std::string>& env = {});
  /// Kills a game still running (a failed test) and reaps it.
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  pid_t Pid() const { return _pid; }
  bool Started() const { return _pid > 0; }
  /// Waits until the log holds `text` (true), or the game exits or `timeout` passes (false).
  bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout);
  void Signal(int signal) const;
  /// Waits for the game to end: its exit status, or nothing when it was killed by a signal or
  /// is still running after `timeout` (then it is killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  /// Everything the game wrote to stderr so far.
  std::string Log() const;

 private:
  pid_t _pid = -1;
  bool _reaped = false;
  int _status = 0;
  std::filesystem::path _stderr;
};

/// An X server of its own (Xvfb, 1280×720×24) for one test, stopped with it.
class XvfbServer {
 public:
  XvfbServer();  ///< Started() is false when Xvfb is not installed or does not start.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Started() const { return !_display.empty(); }
  const std::string& Display() const { return _display; }  ///< ":N"

 private:
  pid_t _pid = -1;
  std::string _display;
};

/// Does what a desktop does when its close button is pressed: sends WM_DELETE_WINDOW to the
/// top-level window of process `pid` on `display`. False with the reason when there is no such
/// window or no Xlib.
bool PressCloseButton(const std::string& display, pid_t pid, std::string& error);

}  // namespace apptest
