/*
 * Keeps a stop flag of its own, shared by the whole process, and combines it with a stop query
 * exported by the host. StopHere turns either one into ECancelled.
 */
#include "shell/Cancellation.h"

#include <atomic>

#include "host/Exports.h"
#include "shell/HostServices.h"

namespace quor {

namespace {

std::atomic<bool>& OwnRequest() {
  static std::atomic<bool> requested{false};
  return requested;
}

bool HostRequested() {
  // Looked up once. A missing export, or a failed call, counts as no request.
  static const auto stop = HostExport<QuorHost_StopRequested_Fn>(host::exports::StopRequested);
  bool requested = false;
  return stop && host::Succeeded(stop(&requested)) && requested;
}

}  // namespace

void TCancellation::Request() { OwnRequest() = true; }

void TCancellation::Clear() { OwnRequest() = false; }

bool TCancellation::Requested() { return OwnRequest() || HostRequested(); }

void TCancellation::StopHere(const char* text) {
  if (Requested()) throw ECancelled(text);
}

}  // namespace quor
