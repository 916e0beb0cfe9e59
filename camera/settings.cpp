// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/settings.h"

#include <opencv2/core.hpp>

#include "camera/camera_state.h"
#include "camera/capture_properties.h"
#include "logging/extension_log.h"

namespace velmora::camera {

void applySize(int32_t width, int32_t height) {
  if (!mCamIsRunning) return;
  mCamera.set(kPropertyFrameWidth, static_cast<double>(width));
  mCamera.set(kPropertyFrameHeight, static_cast<double>(height));
  mCameraWidth = static_cast<double>(width);
  mCameraHeight = static_cast<double>(height);
}

void applyWhiteBalance(int32_t mode) {
  try {
    mCamera.set(kPropertyWhiteBalance, static_cast<double>(mode));
  } catch (const cv::Exception& e) {
    // The device may not support white balance; the script asked for a
    // preference, not a guarantee, so the refusal is information only.
    log::info("white balance mode %d refused by the camera: %s", mode, e.what());
  }
}

}  // namespace velmora::camera
