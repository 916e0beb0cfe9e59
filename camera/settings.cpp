#include "camera/settings.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
// The Android white-balance property has no cv:: name, only its legacy one.
#include <opencv2/videoio/legacy/constants_c.h>

#include "camera/camera_state.h"

namespace velmora::camera {

void applySize(int32_t width, int32_t height) {
  if (!mCamIsRunning) return;
  mCamera.set(cv::CAP_PROP_FRAME_WIDTH, static_cast<double>(width));
  mCamera.set(cv::CAP_PROP_FRAME_HEIGHT, static_cast<double>(height));
  mCameraWidth = static_cast<double>(width);
  mCameraHeight = static_cast<double>(height);
}

void applyWhiteBalance(int32_t mode) {
  try {
    mCamera.set(CV_CAP_PROP_ANDROID_WHITE_BALANCE, static_cast<double>(mode));
  } catch (const cv::Exception&) {
    // The device may not support white balance; the script asked for a
    // preference, not a guarantee.
  }
}

}  // namespace velmora::camera
