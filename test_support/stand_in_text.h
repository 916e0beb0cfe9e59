// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Reads one of the NDK camera stand-in's records as text
// (velmora_ndk_misuse_text, velmora_ndk_live_object_text).  Header-only and
// free of everything but the standard library, for any program linked with
// the stand-in.
#ifndef VELMORA_TEST_SUPPORT_STAND_IN_TEXT_H_
#define VELMORA_TEST_SUPPORT_STAND_IN_TEXT_H_

#include <cstddef>
#include <string>

namespace velmora::test_support {

// The whole text of the record, as one consistent copy.  The stand-in's
// threads may change the record between the call that gives its length and
// the call that copies it, so the copy is taken again until it fits in
// the room given for it.
inline std::string standInText(size_t (*readRecord)(char*, size_t)) {
  size_t room = readRecord(nullptr, 0) + 1;
  std::string text;
  for (;;) {
    text.assign(room, '\0');
    const size_t length = readRecord(&text[0], text.size());
    if (length < room) {
      text.resize(length);
      return text;
    }
    room = length + 1;
  }
}

}  // namespace velmora::test_support

#endif  // VELMORA_TEST_SUPPORT_STAND_IN_TEXT_H_
