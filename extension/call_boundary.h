// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The boundary between an extension function and the runtime that called it.
// The extension runs inside someone else's application: an exception that
// reached the runtime would end that application, so every extension
// function runs its body through containExceptions and returns the null
// object on every path.  The runtime's call has no error channel, so each
// contained exception leaves one line in the Android log instead: without
// it, a GrabData that does nothing on a phone would give its developer no
// clue why.
#ifndef VELMORA_EXTENSION_CALL_BOUNDARY_H_
#define VELMORA_EXTENSION_CALL_BOUNDARY_H_

#include "extension/runtime_bridge.h"
#include "logging/extension_log.h"

namespace velmora {

// Runs `body` for the extension function named `function`.  The camera state
// is consistent at every point that can throw.  The log line reads
// "<function> ended by an exception: <what>".
template <typename Body>
FREObject containExceptions(const char* function, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    log::caughtException(function);
  }
  return nullptr;
}

}  // namespace velmora

#endif  // VELMORA_EXTENSION_CALL_BOUNDARY_H_
