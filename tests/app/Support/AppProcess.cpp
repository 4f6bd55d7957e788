/*
 * Starts programs with posix_spawn, follows them by polling, and closes a window from outside
 * through Xlib. A spawned game writes its stderr to a file, and the log waits read that file again
 * at each poll. Whichever wait first collects the exit status keeps it in shared state, so later
 * calls neither wait for nor signal that pid again. A test starts the X server first, since the
 * game and the close request both need its display name, and the server has to outlive the game.
 */
#include "tests/app/Support/AppProcess.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace apptest {

namespace {

using Clock = std::chrono::steady_clock;
// The pause between two checks in the waiting loops, so a wait can overrun its timeout by about
// this much.
constexpr std::chrono::milliseconds kPoll{50};

// This process's environment with `set` added and every name in `drop` or `set` taken out first.
std::vector<std::string> Environment(const std::vector<std::string>& set, const std::vector<std::string>& drop) {
  // The "=" is part of the match, so the name DISPLAY takes out "DISPLAY=:1" but leaves
  // "DISPLAY_X=1" in.
  auto named = [](const std::string& entry, const std::string& name) { return entry.rfind(name + "=", 0) == 0; };
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool skip = false;
    for (const std::string& d : drop) skip = skip || named(entry, d);
    // Cuts the name out of the new entry: "XDG_CONFIG_HOME=/x" is compared as "XDG_CONFIG_HOME".
    for (const std::string& s : set) skip = skip || named(entry, s.substr(0, s.find('=')));
    if (!skip) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

// Builds the null-terminated array that the spawn calls expect. The pointers borrow the strings'
// own buffers, so `strings` must stay alive and unchanged while the array is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

// ---- the game ----

AppProcess::AppProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& display,
                       const std::filesystem::path& dir, const std::vector<std::string>& extraEnv)
    : _stderr(dir / "stderr.txt") {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  // In a sanitizer build the leak check is off for the game: Mesa's drivers leave a few bytes in
  // libraries they unload, which the checker cannot even name.
  std::vector<std::string> set{"DISPLAY=" + display, "ALSOFT_DRIVERS=null", "LSAN_OPTIONS=detect_leaks=0"};
  set.insert(set.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> env = Environment(set, {"SDL_VIDEODRIVER"});
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // File actions run in the child only, so the test's own streams stay as they are. O_TRUNC
  // empties a file left by an earlier run, whose lines could otherwise satisfy a wait.
  posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, _stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The temporary pointer arrays live until this whole expression ends, which covers the call. A
  // failed spawn leaves no usable pid, so -1 marks it for the other methods.
  if (posix_spawn(&_pid, binary.c_str(), &files, nullptr, Pointers(argv).data(), Pointers(env).data()) != 0) _pid = -1;
  posix_spawn_file_actions_destroy(&files);
}

AppProcess::~AppProcess() {
  // Once reaped, the pid may belong to another process, so it must not be killed.
  if (_pid <= 0 || _reaped) return;
  kill(_pid, SIGKILL);
  waitpid(_pid, &_status, 0);
}

std::string AppProcess::Log() const {
  std::ifstream in(_stderr);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AppProcess::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // The log is checked before the clock, so text already there counts even with a zero timeout.
    if (Log().find(text) != std::string::npos) return true;
    if (_pid <= 0 || Clock::now() > end) return false;
    // Reaping here stores the status, which WaitForExit can still return afterwards.
    if (!_reaped && waitpid(_pid, &_status, WNOHANG) == _pid) _reaped = true;
    // The game may write the text and exit between the read above and waitpid, so the finished log
    // is read once more.
    if (_reaped) return Log().find(text) != std::string::npos;
    std::this_thread::sleep_for(kPoll);
  }
}

void AppProcess::Signal(int signal) const {
  // Without the first test a failed start would call kill with -1, which signals every process the
  // user may signal.
  if (_pid > 0 && !_reaped) kill(_pid, signal);
}

std::optional<int> AppProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (_pid > 0 && !_reaped) {
    if (waitpid(_pid, &_status, WNOHANG) == _pid) {
      _reaped = true;
      break;
    }
    if (Clock::now() > end) {
      kill(_pid, SIGKILL);
      waitpid(_pid, &_status, 0);
      _reaped = true;
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // A game that never started is never marked reaped and ends here too, as does one killed by a
  // signal.
  if (!_reaped || !WIFEXITED(_status)) return std::nullopt;
  return WEXITSTATUS(_status);
}

// ---- the X server ----

XvfbServer::XvfbServer() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  // Xvfb picks a free display itself and writes its number to the pipe once it takes clients.
  std::vector<std::string> argv{"Xvfb",      "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x720x24",
                                "-nolisten", "tcp"};
  std::vector<std::string> env = Environment({}, {});
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The child drops only the read end; it inherits the write end under the same number its
  // arguments name.
  posix_spawn_file_actions_addclose(&files, pipeFds[0]);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const bool spawned = posix_spawnp(&_pid, "Xvfb", &files, nullptr, Pointers(argv).data(), Pointers(env).data()) == 0;
  posix_spawn_file_actions_destroy(&files);
  // With the parent's copy closed, an Xvfb that dies gives end of file at once instead of holding
  // the read below until its timeout.
  close(pipeFds[1]);
  if (!spawned) {
    _pid = -1;
    close(pipeFds[0]);
    return;
  }
  std::string number;
  // Reads byte by byte up to the newline, waiting at most 10 seconds for each: "99\n" becomes the
  // display ":99". A timeout or end of file stops the loop as well.
  pollfd p{pipeFds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (!number.empty()) _display = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (_pid <= 0) return;
  // SIGTERM rather than SIGKILL lets Xvfb remove its lock and socket files.
  kill(_pid, SIGTERM);
  waitpid(_pid, nullptr, 0);
}

// ---- the close button ----

bool PressCloseButton(const std::string& display, pid_t pid, std::string& error) {
  // Xlib is loaded here rather than linked: the test binary needs it for this one call.
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    error = "no libX11.so.6";
    return false;
  }
  // dlsym returns untyped pointers, so each cast below must match Xlib's prototype exactly; the
  // compiler cannot check it.
  auto fn = [lib](const char* name) { return dlsym(lib, name); };
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(fn("XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(fn("XCloseDisplay"));
  auto rootWindow = reinterpret_cast<Window (*)(Display*)>(fn("XDefaultRootWindow"));
  auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(fn("XInternAtom"));
  auto queryTree =
      reinterpret_cast<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(fn("XQueryTree"));
  auto getProperty =
      reinterpret_cast<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**)>(fn("XGetWindowProperty"));
  auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(fn("XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(fn("XFlush"));
  auto xfree = reinterpret_cast<int (*)(void*)>(fn("XFree"));
  if (!openDisplay || !closeDisplay || !rootWindow || !internAtom || !queryTree || !getProperty || !sendEvent ||
      !flush || !xfree) {
    error = "libX11 lacks a function";
    dlclose(lib);
    return false;
  }
  Display* d = openDisplay(display.c_str());
  if (!d) {
    error = "cannot open display " + display;
    dlclose(lib);
    return false;
  }
  // Without a window manager the game's window is a child of the root, marked with its pid.
  const Atom wmPid = internAtom(d, "_NET_WM_PID", False);
  // X never gives a window the id 0, so `found` being 0 means no match yet.
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (queryTree(d, rootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      // Asks for one 32-bit unit from offset 0. The call also succeeds on a window without the
      // property, leaving `data` null, hence the second test.
      if (getProperty(d, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
              Success &&
          data) {
        // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, so the pid is
        // read through unsigned long.
        if (items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
          found = children[i];
        xfree(data);
      }
    }
    if (children) xfree(children);
  }
  if (found) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = found;
    e.xclient.message_type = internAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(internAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    sendEvent(d, found, False, NoEventMask, &e);
    flush(d);
  } else {
    error = "no window of process " + std::to_string(pid) + " on " + display;
  }
  // The connection is closed before the library is unloaded, because closeDisplay points into it.
  closeDisplay(d);
  dlclose(lib);
  // True tells that the window was found, not that the game has ended; that is for WaitForExit to
  // see.
  return found != 0;
}

}  // namespace apptest
