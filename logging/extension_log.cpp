// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "logging/extension_log.h"

#include <android/log.h>

#include <cstdarg>
#include <exception>

namespace velmora::log {

void info(const char* format, ...) noexcept {
  va_list arguments;
  va_start(arguments, format);
  __android_log_vprint(ANDROID_LOG_INFO, kTag, format, arguments);
  va_end(arguments);
}

void error(const char* format, ...) noexcept {
  va_list arguments;
  va_start(arguments, format);
  __android_log_vprint(ANDROID_LOG_ERROR, kTag, format, arguments);
  va_end(arguments);
}

const char* caughtText() noexcept {
  // Rethrowing hands the handled exception over by identity, not by copy:
  // the text belongs to the exception the caller's catch block holds.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void caughtException(const char* action) noexcept {
  error("%s ended by an exception: %s", action, caughtText());
}

}  // namespace velmora::log
