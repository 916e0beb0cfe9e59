#include "camera/lifecycle.h"

#include "camera/camera_state.h"
#include "camera/preview_sizes.h"

namespace velmora::camera {

namespace {

bool openCapture(int32_t index) {
  try {
    mCamera.open(index);
    return mCamera.isOpened();
  } catch (...) {
    return false;
  }
}

// Releasing must not stop the close from completing, nor an open's report
// from reaching the script.
void releaseCapture() {
  try {
    mCamera.release();
  } catch (...) {
  }
}

const char* previewSizes() {
  try {
    return previewSizesText(mCamera);
  } catch (...) {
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

}  // namespace velmora::camera

extern "C" void releaseCam() {
  if (mCamIsRunning) velmora::camera::releaseCapture();
  mCamIsRunning = false;
}
