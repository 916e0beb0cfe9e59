// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/open_camera.h"

#include <algorithm>
#include <utility>

#include "camera/ndk/frame_sizes.h"
#include "camera/ndk/image_to_bgr.h"

namespace velmora::camera {

namespace {

// Captures in flight end within a few frames of the close: the camera's
// pipeline is a few frames deep, and 500 ms is four frames even at the
// 7.5 frames a second of a long exposure.
constexpr std::chrono::milliseconds kSessionCloseWait{500};

}  // namespace

std::unique_ptr<OpenCamera> OpenCamera::open(int index) {
  std::unique_ptr<OpenCamera> camera(new OpenCamera());
  camera->manager_ = ACameraManager_create();
  if (camera->manager_ == nullptr) return nullptr;
  std::optional<CameraDescription> description = describeCamera(camera->manager_, index);
  if (!description || description->yuvSizes.empty()) return nullptr;
  camera->description_ = std::move(*description);

  camera->hub_ = std::make_shared<CallbackHub>();
  ACameraDevice_StateCallbacks callbacks = camera->hub_->deviceCallbacks();
  if (ACameraManager_openCamera(camera->manager_, camera->description_.id.c_str(), &callbacks,
                                &camera->device_) != ACAMERA_OK) {
    camera->device_ = nullptr;
    return nullptr;
  }
  if (ACameraDevice_createCaptureRequest(camera->device_, TEMPLATE_PREVIEW, &camera->request_) !=
      ACAMERA_OK) {
    camera->request_ = nullptr;
    return nullptr;
  }
  // The white-balance modes take effect only under the automatic controls.
  const uint8_t controlMode = ACAMERA_CONTROL_MODE_AUTO;
  if (ACaptureRequest_setEntry_u8(camera->request_, ACAMERA_CONTROL_MODE, 1, &controlMode) !=
          ACAMERA_OK ||
      !camera->startStream(nearestFrameSize(camera->description_.yuvSizes,
                                            {kDefaultFrameWidth, kDefaultFrameHeight}))) {
    return nullptr;
  }
  camera->previewSizes_ = sizesText(camera->description_.yuvSizes);
  return camera;
}

OpenCamera::~OpenCamera() {
  dropGrabbed();
  if (hub_ != nullptr) closeSession();
  if (device_ != nullptr) ACameraDevice_close(device_);
  // The request goes first, so that the reader's target is no longer in it.
  if (request_ != nullptr) ACaptureRequest_free(request_);
  stream_.dropReader(nullptr);
  if (manager_ != nullptr) ACameraManager_delete(manager_);
}

bool OpenCamera::grab() {
  dropGrabbed();
  if (!stream_.hasSession()) return false;
  const auto deadline =
      CallbackHub::Clock::now() + (grabbedSinceStart_ ? kNextFrameWait : kFirstFrameWait);
  for (;;) {
    // Counted before looking, so that an image announced in between ends
    // the wait at once.
    const uint64_t seen = hub_->imagesSignalled();
    if (hub_->deviceLost()) return false;
    if (AImage* image = stream_.acquireNewest()) {
      int64_t timestamp = 0;
      if (AImage_getTimestamp(image, &timestamp) == AMEDIA_OK && timestamp > lastTimestamp_) {
        grabbed_ = image;
        lastTimestamp_ = timestamp;
        grabbedSinceStart_ = true;
        return true;
      }
      AImage_delete(image);
    }
    // An announcement may be for an image an earlier acquire already
    // stepped past; then the loop finds no image and waits again.
    if (CallbackHub::Clock::now() >= deadline) return false;
    hub_->waitForImage(seen, deadline);
  }
}

bool OpenCamera::retrieve(cv::OutputArray image) {
  if (grabbed_ == nullptr) return false;
  const bool converted = convertImageToBgr(grabbed_, image);
  dropGrabbed();
  return converted;
}

bool OpenCamera::changeSize(cv::Size wanted) {
  const cv::Size size = nearestFrameSize(description_.yuvSizes, wanted);
  if (stream_.hasSession() && size == stream_.size()) return true;
  if (hub_->deviceLost()) return false;
  endStream();
  return startStream(size);
}

bool OpenCamera::setWhiteBalance(uint8_t awbMode) {
  const std::vector<uint8_t>& available = description_.awbModes;
  if (std::find(available.begin(), available.end(), awbMode) == available.end()) return false;
  if (ACaptureRequest_setEntry_u8(request_, ACAMERA_CONTROL_AWB_MODE, 1, &awbMode) != ACAMERA_OK) {
    return false;
  }
  // Without a session the mode waits on the request for the next stream.
  if (!stream_.hasSession()) return true;
  return !hub_->deviceLost() && stream_.resubmit(request_);
}

bool OpenCamera::startStream(cv::Size size) {
  lastTimestamp_ = std::numeric_limits<int64_t>::min();
  grabbedSinceStart_ = false;
  return stream_.start(device_, request_, size, *hub_);
}

void OpenCamera::endStream() {
  dropGrabbed();
  closeSession();
  stream_.dropReader(request_);
}

void OpenCamera::closeSession() {
  stream_.closeSession(hub_->deviceLost());
  // A capture still in flight writes into the reader until the session's
  // onClosed; the reader must outlive it.
  hub_->waitForSessionsClosed(CallbackHub::Clock::now() + kSessionCloseWait);
}

void OpenCamera::dropGrabbed() {
  if (grabbed_ != nullptr) AImage_delete(grabbed_);
  grabbed_ = nullptr;
}

}  // namespace velmora::camera
