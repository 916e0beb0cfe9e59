// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/media_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace velmora::ndk {

ImageLayout layout_from_environment() {
  ImageLayout result;
  if (const char* value = getenv("VELMORA_NDK_LAYOUT")) {
    if (strcmp(value, "nv21") == 0) {
      result.layout = YuvLayout::kNv21;
    } else if (strcmp(value, "nv12") == 0) {
      result.layout = YuvLayout::kNv12;
    } else if (strcmp(value, "i420") == 0) {
      result.layout = YuvLayout::kI420;
    } else {
      fprintf(stderr,
              "velmora NDK stand-in: ignoring VELMORA_NDK_LAYOUT=\"%s\" (expected nv21, nv12 or "
              "i420)\n",
              value);
    }
  }
  if (const char* value = getenv("VELMORA_NDK_ROW_PADDING")) {
    char* end = nullptr;
    const long padding = strtol(value, &end, 10);
    if (end != value && *end == '\0' && padding >= 0 && padding <= 4096) {
      result.row_padding = static_cast<int>(padding);
    } else {
      fprintf(stderr,
              "velmora NDK stand-in: ignoring VELMORA_NDK_ROW_PADDING=\"%s\" (expected 0 to "
              "4096)\n",
              value);
    }
  }
  return result;
}

MediaState& media_state() {
  // Never destroyed: a reader's thread may still run while the process exits.
  static MediaState* state = [] {
    auto* s = new MediaState;
    s->layout = layout_from_environment();
    return s;
  }();
  return *state;
}

namespace {

// The environment is read when the library is loaded.
__attribute__((constructor)) void read_settings_at_load() { media_state(); }

}  // namespace

}  // namespace velmora::ndk
