// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The extension's lines in the Android log.  The extension runs inside
// someone else's application and most of its calls have no error channel
// back to the script, so the log is where a developer on a phone learns why
// a call did nothing.  Every line goes out under one tag.
#ifndef VELMORA_LOGGING_EXTENSION_LOG_H_
#define VELMORA_LOGGING_EXTENSION_LOG_H_

namespace velmora::log {

// The Android log tag of every line the extension writes.
constexpr char kTag[] = "CameraTestLog_";

// printf-style lines at information and error priority.
void info(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

// Only inside a catch block: the text of the exception being handled, its
// what() for a std::exception and "unknown exception" for anything else.
// The text lives as long as that exception, so until the catch block ends.
const char* caughtText() noexcept;

// Only inside a catch block: writes "<action> ended by an exception: <text>"
// at error priority, with the caught exception's text.
void caughtException(const char* action) noexcept;

}  // namespace velmora::log

#endif  // VELMORA_LOGGING_EXTENSION_LOG_H_
