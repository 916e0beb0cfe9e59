// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Hands a text to C callers the way snprintf does.
#ifndef VELMORA_NDK_CAMERA_TEXT_COPY_H_
#define VELMORA_NDK_CAMERA_TEXT_COPY_H_

#include <string.h>

#include <cstddef>
#include <string>

namespace velmora::ndk {

// Copies at most size - 1 bytes of `text` and a terminating 0 into `buffer`
// (nothing if size is 0) and returns the whole text's length.
inline std::size_t copy_text(const std::string& text, char* buffer, std::size_t size) {
  if (buffer != nullptr && size > 0) {
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_TEXT_COPY_H_
