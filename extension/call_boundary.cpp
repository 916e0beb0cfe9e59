/*
 * Writes one error line to the Android log, under the contract's tag, naming the function and the
 * exception's text.
 */
#include "extension/call_boundary.h"

#include <android/log.h>

#include "extension/script_contract.h"

namespace velmora {

void logContainedException(const char* function, const char* what) noexcept {
  __android_log_print(ANDROID_LOG_ERROR, contract::kLogTag, "%s ended by an exception: %s",
                      function, what);
}

}  // namespace velmora
