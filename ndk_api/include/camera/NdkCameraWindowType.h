// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The output a camera stream is written to: an application's native window,
// such as the one an image reader hands out.
#ifndef VELMORA_NDK_API_CAMERA_WINDOW_TYPE_H
#define VELMORA_NDK_API_CAMERA_WINDOW_TYPE_H

#include <android/native_window.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef ANativeWindow ACameraWindowType;

#ifdef __cplusplus
}
#endif

#endif
