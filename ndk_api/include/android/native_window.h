// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The window a camera stream draws into, as the Android NDK names it.  The
// desktop stand-in of the camera only ever passes it around by pointer, so
// the type stays opaque here.
#ifndef VELMORA_NDK_API_ANDROID_NATIVE_WINDOW_H
#define VELMORA_NDK_API_ANDROID_NATIVE_WINDOW_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ANativeWindow ANativeWindow;

#ifdef __cplusplus
}
#endif

#endif
