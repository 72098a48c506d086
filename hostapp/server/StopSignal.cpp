#include "hostapp/server/StopSignal.h"

#include <signal.h>

#include <initializer_list>

namespace qh {

namespace {

volatile sig_atomic_t received = 0;

void Remember(int signal) { received = signal; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Remember;
  sigemptyset(&action.sa_mask);
  // The handler gives way to the default after its first signal.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return received; }

int StopExitStatus(int signal) { return 128 + signal; }

void ResetStopSignal() { received = 0; }

}  // namespace qh
