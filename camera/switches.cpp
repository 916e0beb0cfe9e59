// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/switches.h"

#include "camera/camera_state.h"

namespace velmora::camera {

void setSwitches(const SwitchChange& change) {
  if (change.rotate) mRotation = *change.rotate;
  if (change.flip) mFlip = *change.flip;
  if (change.overlay) mDebugModel = *change.overlay;
}

}  // namespace velmora::camera
