// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What libmediandk.so of the stand-in exports for libcamera2ndk.so beside
// the NDK's own names: the misuse record both libraries write to, the image
// layout, and the camera's side of an image reader's window (the producer
// end of its queue).  Not for applications or tests.
#ifndef VELMORA_NDK_CAMERA_MEDIA_HOOKS_H_
#define VELMORA_NDK_CAMERA_MEDIA_HOOKS_H_

#include <android/native_window.h>
#include <media/NdkImage.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_NDK_HOOK __attribute__((visibility("default")))

VELMORA_NDK_HOOK void velmora_ndk_internal_record_misuse(const char* line);
VELMORA_NDK_HOOK int velmora_ndk_internal_misuse_count(void);
VELMORA_NDK_HOOK size_t velmora_ndk_internal_misuse_text(char* buffer, size_t size);
VELMORA_NDK_HOOK void velmora_ndk_internal_clear_misuse(void);

// As velmora_ndk_set_layout; the reset goes back to VELMORA_NDK_LAYOUT and
// VELMORA_NDK_ROW_PADDING.
VELMORA_NDK_HOOK int velmora_ndk_internal_set_layout(int layout, int row_padding);
VELMORA_NDK_HOOK void velmora_ndk_internal_reset_layout(void);

// Readers and images alive, and one "<type> <count>\n" line per kind.
VELMORA_NDK_HOOK int velmora_ndk_internal_live_object_count(void);
VELMORA_NDK_HOOK size_t velmora_ndk_internal_live_object_text(char* buffer, size_t size);
VELMORA_NDK_HOOK int64_t velmora_ndk_internal_image_frame_number(const AImage* image);

// The size and format of a reader's window: 0, or -1 if `window` is no
// window of a live reader.
VELMORA_NDK_HOOK int velmora_ndk_internal_window_describe(ANativeWindow* window, int32_t* width,
                                                          int32_t* height, int32_t* format);

enum {
  VELMORA_NDK_WINDOW_QUEUED = 0,
  // Every buffer of the reader holds an image, acquired or still unread:
  // the frame is lost.
  VELMORA_NDK_WINDOW_FULL = 1,
  // The reader was deleted.
  VELMORA_NDK_WINDOW_ABANDONED = 2,
  // Not a window the stand-in made.
  VELMORA_NDK_WINDOW_UNKNOWN = 3
};
// Draws frame `frame_number` into a new image of the reader and queues it;
// the reader's listener is told on its own thread.
VELMORA_NDK_HOOK int velmora_ndk_internal_window_queue(ANativeWindow* window, int64_t frame_number,
                                                       int64_t timestamp_ns);
// Waits at most timeout_ms until the reader has no queued image left
// unacquired: 1 when it has none, 0 on timeout, -1 if the window is not a
// live reader's.
VELMORA_NDK_HOOK int velmora_ndk_internal_window_wait_drained(ANativeWindow* window,
                                                              int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif  // VELMORA_NDK_CAMERA_MEDIA_HOOKS_H_
