// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/frame_source.h"

#include "camera/camera_state.h"
#include "camera/frame_read.h"

namespace velmora::camera {

FramePass prepareNextFrame() {
  // One snapshot of the switches feeds both the read and the pass, so the landing shaped for
  // rotate matches the pass that follows.
  const DeliverySettings settings{mRotation, mFlip, mDebugModel};
  readIntoFrameBuffer(mCamera, mCameraBitmapdata, settings.rotate);
  return FramePass::prepare(mCameraBitmapdata, settings);
}

}  // namespace velmora::camera
