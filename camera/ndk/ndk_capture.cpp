// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/ndk_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "camera/capture_properties.h"
#include "camera/ndk/open_camera.h"
#include "camera/ndk/white_balance_modes.h"
#include "camera/preview_sizes.h"

namespace velmora::camera {

namespace {

// A side must be at least one pixel; NaN compares false and is refused as well.
bool isSide(double value) { return value >= 1.0; }

// A requested side in whole pixels; beyond any camera's sizes, a huge
// request is simply the largest.
int side(double value) {
  // Fractions drop, so 640.9 gives 640; 1e12 caps at the int maximum, which nearestFrameSize then
  // resolves to the largest offered size.
  return static_cast<int>(std::min(std::floor(value), double{std::numeric_limits<int>::max()}));
}

}  // namespace

NdkCapture::NdkCapture() = default;
NdkCapture::~NdkCapture() = default;

bool NdkCapture::open(int index, int) {
  // Closing first also clears any half-set size, and a failed open leaves the capture closed.
  release();
  camera_ = OpenCamera::open(index);
  return isOpened();
}

bool NdkCapture::isOpened() const { return camera_ != nullptr; }

bool NdkCapture::grab() { return camera_ != nullptr && camera_->grab(); }

bool NdkCapture::retrieve(cv::OutputArray image, int) {
  return camera_ != nullptr && camera_->retrieve(image);
}

bool NdkCapture::read(cv::OutputArray image) {
  if (grab()) return retrieve(image);
  // A failed grab empties image, so the caller never takes the previous frame for a new one.
  image.release();
  return false;
}

bool NdkCapture::set(int propertyId, double value) {
  if (camera_ == nullptr) return false;
  switch (propertyId) {
    case kPropertyFrameWidth:
      pendingWidth_ = value;
      return completeSizePair();
    case kPropertyFrameHeight:
      pendingHeight_ = value;
      return completeSizePair();
    case kPropertyWhiteBalance: {
      // Anything but the whole numbers 0 to 7 is refused here, before the camera is touched.
      const std::optional<uint8_t> mode = awbModeForScriptMode(value);
      return mode && camera_->setWhiteBalance(*mode);
    }
    default:
      return false;
  }
}

double NdkCapture::get(int propertyId) const {
  if (camera_ == nullptr) return 0.0;
  switch (propertyId) {
    case kPropertyFrameWidth:
      return camera_->deliveredSize().width;
    case kPropertyFrameHeight:
      return camera_->deliveredSize().height;
    case kPropertyPreviewSizes:
      // Points into the camera's own string, which lives until camera_ is reset.
      return previewSizesAnswer(camera_->previewSizes().c_str());
    default:
      return 0.0;
  }
}

void NdkCapture::release() {
  camera_.reset();
  // Dropped so half a pair set on one camera never completes a pair on the next.
  pendingWidth_.reset();
  pendingHeight_.reset();
}

// The extension sets the width, then the height: applying each alone would
// restart the stream twice, through a size nobody asked for.
bool NdkCapture::completeSizePair() {
  if (!pendingWidth_ || !pendingHeight_) {
    // The caller has just stored one side, so given holds a value; it is only checked, not
    // applied, e.g. width 1280 returns true and waits for the height.
    const std::optional<double>& given = pendingWidth_ ? pendingWidth_ : pendingHeight_;
    return isSide(*given);
  }
  const double width = *pendingWidth_;
  const double height = *pendingHeight_;
  // Cleared before the check, so a refused pair such as 0 x 480 does not linger and the next width
  // starts a fresh pair.
  pendingWidth_.reset();
  pendingHeight_.reset();
  if (!isSide(width) || !isSide(height)) return false;
  return camera_->changeSize({side(width), side(height)});
}

}  // namespace velmora::camera
