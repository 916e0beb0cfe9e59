// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The checks an ACameraDevice_* or ACameraCaptureSession_* call makes on a
// valid handle before it takes new work: a session that was closed, or one
// whose camera went away, refuses it with the status the NDK gives for each.
#ifndef VELMORA_NDK_CAMERA_HANDLE_CHECKS_H_
#define VELMORA_NDK_CAMERA_HANDLE_CHECKS_H_

#include <camera/NdkCameraError.h>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/misuse.h"

namespace velmora::ndk {

// ACAMERA_ERROR_CAMERA_DISCONNECTED once the device's camera went away,
// ACAMERA_OK before.  Going away is the camera's doing, not misuse.  Lock held.
inline camera_status_t connected_status(const ACameraDevice& device) {
  return device.disconnected ? ACAMERA_ERROR_CAMERA_DISCONNECTED : ACAMERA_OK;
}

// ACAMERA_ERROR_SESSION_CLOSED once the application or its device closed
// the session, reported as misuse of `call`; ACAMERA_OK before.  Lock held.
inline camera_status_t open_session_status(const ACameraCaptureSession& session, const char* call) {
  if (!session.closed()) return ACAMERA_OK;
  report_misuse("%s: the session was closed", call);
  return ACAMERA_ERROR_SESSION_CLOSED;
}

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_HANDLE_CHECKS_H_
