// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The one switch between what the library shows the runtime and what it keeps
// to itself: the library is built with hidden visibility, and only names marked
// VELMORA_EXPORT (the runtime's entry points, the extension functions and the
// camera state) are exported, unmangled.  It lives with the camera state, the
// lowest layer that exports anything, so that every layer above can use it.
#ifndef VELMORA_CAMERA_EXPORT_H_
#define VELMORA_CAMERA_EXPORT_H_

#define VELMORA_EXPORT __attribute__((visibility("default")))

#endif  // VELMORA_CAMERA_EXPORT_H_
