#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <SDL.h>

namespace app::QuitSignals {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the frame loop: only a lock-free atomic is safe in a handler.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signal) {
  int none = 0;
  received.compare_exchange_strong(none, signal);
}
}  // namespace

void Install() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The handlers stay: a second signal while the game is closing must not kill it mid-write.
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &action, nullptr);
  // When the terminal goes, a log written into a pipe whose reader went with it (`| tee`) would
  // raise SIGPIPE and kill the game before it saves; the write fails quietly instead.
  std::signal(SIGPIPE, SIG_IGN);
}

int Received() { return received.load(); }

const char* Name(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      break;
  }
  static thread_local char text[24];
  std::snprintf(text, sizeof text, "signal %d", signal);
  return text;
}

}  // namespace app::QuitSignals
