// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the stand-in's NDK functions answer when memory runs out inside them,
// as a phone's NDK answers: an error code (ACAMERA_ERROR_NOT_ENOUGH_MEMORY
// from the camera, AMEDIA_ERROR_UNKNOWN from the image reader, as its
// AImageReader_new does), never an exception, which cannot cross the C
// interface.  Each function makes its allocations before it changes anything
// the application or the stand-in's records can see, so that the answer
// leaves everything as it was.
#ifndef VELMORA_NDK_CAMERA_OUT_OF_MEMORY_H_
#define VELMORA_NDK_CAMERA_OUT_OF_MEMORY_H_

#include <camera/NdkCameraError.h>
#include <media/NdkMediaError.h>

#include <new>

namespace velmora::ndk {

template <typename Body>
camera_status_t camera_call(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ACAMERA_ERROR_NOT_ENOUGH_MEMORY;
  }
}

template <typename Body>
media_status_t media_call(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return AMEDIA_ERROR_UNKNOWN;
  }
}

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_OUT_OF_MEMORY_H_
