// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include <stdarg.h>
#include <stdio.h>

#include "ndk_camera/media_hooks.h"
#include "ndk_camera/misuse.h"

namespace velmora::ndk {

// Formats one misuse line into a 512-byte buffer, cutting longer text short, then prints it to
// stderr and adds it to the shared record.
void report_misuse(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fprintf(stderr, "velmora NDK stand-in: misuse: %s\n", line);
  velmora_ndk_internal_record_misuse(line);
}

}  // namespace velmora::ndk
