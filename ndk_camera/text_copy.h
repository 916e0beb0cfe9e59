// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Hands a text to C callers the way snprintf does, and reads such a text
// back whole.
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

// The whole text that `read` hands out as copy_text does, as one consistent
// copy.  Another thread may change the text between the call that gives its
// length and the call that copies it, so the copy is taken again until it
// fits in the room given for it.
inline std::string read_text(std::size_t (*read)(char*, std::size_t)) {
  std::size_t room = read(nullptr, 0) + 1;
  std::string text;
  for (;;) {
    text.assign(room, '\0');
    const std::size_t length = read(&text[0], room);
    if (length < room) {
      text.resize(length);
      return text;
    }
    room = length + 1;
  }
}

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_TEXT_COPY_H_
