// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/lifecycle.h"

#include "camera/camera_state.h"
#include "camera/capture_properties.h"
#include "camera/preview_sizes.h"
#include "logging/extension_log.h"

namespace velmora::camera {

namespace {

#if defined(VELMORA_NDK_CAMERA)
// The NDK capture is a backend of its own: it takes the index as it comes.
bool openCapture(int32_t index) {
  try {
    mCamera.open(index);
    return mCamera.isOpened();
  } catch (...) {
    log::caughtException("Opening the camera");
    return false;
  }
}
#else
#ifdef __ANDROID__
constexpr int kPlatformBackend = cv::CAP_ANDROID;
#else
constexpr int kPlatformBackend = cv::CAP_V4L2;
#endif

// Opens camera `index` with the platform's own backend: OpenCV otherwise
// tries every backend it has before that one, for each index that does not
// open, and some of them end the process when memory runs out.  An index in
// the hundreds already names a backend to OpenCV (index = backend + camera)
// and goes through unchanged.  A capture that throws while opening counts as
// a camera that did not open.
bool openCapture(int32_t index) {
  try {
    if (index / 100 != 0) {
      mCamera.open(index);
    } else {
      mCamera.open(index, kPlatformBackend);
    }
    return mCamera.isOpened();
  } catch (...) {
    log::caughtException("Opening the camera");
    return false;
  }
}
#endif

// Releasing must not stop the close from completing, nor an open's report
// from reaching the script.
void releaseCapture() {
  try {
    mCamera.release();
  } catch (...) {
    log::caughtException("Releasing the camera");
  }
}

const char* previewSizes() {
  try {
    return previewSizesText(mCamera.get(kPropertyPreviewSizes));
  } catch (...) {
    log::caughtException("Reading the preview sizes");
    return nullptr;
  }
}

}  // namespace

Opening reopen(int32_t index) {
  releaseCam();
  if (!openCapture(index)) {
    releaseCapture();
    return {};
  }
  mCamIsRunning = true;
  return {true, previewSizes()};
}

void closeAndForget() {
  releaseCam();
  mCameraBitmapdata.release();
  mCameraWidth = 0.0;
  mCameraHeight = 0.0;
}

bool isRunning() { return mCamIsRunning; }

}  // namespace velmora::camera

extern "C" void releaseCam() {
  if (mCamIsRunning) velmora::camera::releaseCapture();
  mCamIsRunning = false;
}
