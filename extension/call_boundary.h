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

#include <exception>

#include "extension/runtime_bridge.h"

namespace velmora {

// Writes "<function> ended by an exception: <what>" at error priority under
// the extension's log tag.
void logContainedException(const char* function, const char* what) noexcept;

// Runs `body` for the extension function named `function`.  The camera state
// is consistent at every point that can throw.
template <typename Body>
FREObject containExceptions(const char* function, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    logContainedException(function, e.what());
  } catch (...) {
    logContainedException(function, "unknown exception");
  }
  return nullptr;
}

}  // namespace velmora

#endif  // VELMORA_EXTENSION_CALL_BOUNDARY_H_
