// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture settings that go to the device.  Both reach only the camera
// that is open at the time: neither is kept for a later opening.
#ifndef VELMORA_CAMERA_SETTINGS_H_
#define VELMORA_CAMERA_SETTINGS_H_

#include <cstdint>

namespace velmora::camera {

// While the camera runs: asks it for frames of `width` x `height` and records
// the request in mCameraWidth and mCameraHeight, whatever the device makes of
// it.  Does nothing while it is closed.
void applySize(int32_t width, int32_t height);

// Passes white-balance mode `mode` to the running camera.  A device without
// white balance refuses it; the refusal goes to the log at information
// priority and goes no further.
void applyWhiteBalance(int32_t mode);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_SETTINGS_H_
