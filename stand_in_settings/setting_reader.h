// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Reading a desktop stand-in's settings from its environment variables.
// The virtual camera and the NDK camera's stand-in both take short texts
// such as "1280x720" or "0:disconnect=30,1:open" and must reject a malformed
// one out loud, so that a typo shows up in a test's log instead of as a
// puzzling camera.  Header-only: both are shared libraries that export only
// their own interface, and the virtual camera is never instrumented, so a
// library of its own would have to be built once per kind.
#ifndef VELMORA_STAND_IN_SETTINGS_SETTING_READER_H_
#define VELMORA_STAND_IN_SETTINGS_SETTING_READER_H_

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <limits>
#include <type_traits>

namespace velmora::settings {

// A cursor over one variable's text.  Each take or read moves past what it
// matched; a failed one tells the caller the text is malformed.
struct SettingReader {
  const char* p;

  bool done() const { return *p == '\0'; }
  bool at(char c) const { return *p == c; }
  bool take(char c) {
    if (*p != c) return false;
    ++p;
    return true;
  }
  bool take(const char* word) {
    const size_t n = strlen(word);
    if (strncmp(p, word, n) != 0) return false;
    p += n;
    return true;
  }
  // A decimal number of digits only, no larger than `max` (of the type of
  // `value`, whatever type it is written in).  One too large
  // for T reads as T's largest value, so "no larger than the largest T" is
  // a number without bound.
  template <typename T>
  bool number(T* value, typename std::common_type<T>::type max) {
    static_assert(std::numeric_limits<T>::is_integer);
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    unsigned long long wide = strtoull(p, &end, 10);
    const auto largest = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (wide > largest) wide = largest;
    if (wide > static_cast<unsigned long long>(max)) return false;
    *value = static_cast<T>(wide);
    p = end;
    return true;
  }
  // "<width>x<height>", each no larger than `max`.
  template <typename T>
  bool size(T* width, T* height, typename std::common_type<T>::type max) {
    return number(width, max) && take('x') && number(height, max);
  }
};

// Tells stderr that `library` ignores the malformed `name`=`value` and what
// it expected instead.
inline void complain(const char* library, const char* name, const char* value,
                     const char* expected) {
  fprintf(stderr, "%s: ignoring %s=\"%s\" (expected %s)\n", library, name, value, expected);
}

}  // namespace velmora::settings

#endif  // VELMORA_STAND_IN_SETTINGS_SETTING_READER_H_
