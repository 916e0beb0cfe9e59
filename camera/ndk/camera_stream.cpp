// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/camera_stream.h"

namespace velmora::camera {

namespace {

// acquireLatestImage needs two images to step past older frames to the
// newest; the capture holds at most one at a time, and none while it
// acquires.
constexpr int32_t kReaderImages = 2;

}  // namespace

bool CameraStream::start(ACameraDevice* device, ACaptureRequest* request, cv::Size size,
                         CallbackHub& hub) {
  size_ = size;
  if (AImageReader_new(size.width, size.height, AIMAGE_FORMAT_YUV_420_888, kReaderImages,
                       &reader_) != AMEDIA_OK) {
    // Cleared so that dropReader, which deletes any non-null reader, leaves alone whatever the
    // failed call wrote; dropReader also resets size_.
    reader_ = nullptr;
    dropReader(request);
    return false;
  }
  if (!attachOutputs(request, hub)) {
    dropReader(request);
    return false;
  }
  const ACameraCaptureSession_stateCallbacks callbacks = hub.sessionCallbacks();
  // Counted before the session exists, so the hub already holds itself when the session's onClosed
  // can first come; sessionNotCreated takes the count back when no session was made.
  hub.sessionOpening();
  if (ACameraDevice_createCaptureSession(device, outputs_, &callbacks, &session_) != ACAMERA_OK) {
    session_ = nullptr;
    hub.sessionNotCreated();
    dropReader(request);
    return false;
  }
  if (!resubmit(request)) {
    // The session is closed before the reader is dropped, so the camera can no longer write into a
    // deleted reader.
    closeSession(false);
    dropReader(request);
    return false;
  }
  return true;
}

bool CameraStream::attachOutputs(ACaptureRequest* request, CallbackHub& hub) {
  AImageReader_ImageListener listener = hub.imageListener();
  ANativeWindow* window = nullptr;
  // A failure here returns with only part of the chain built; start's dropReader frees each piece
  // that is non-null.
  if (AImageReader_setImageListener(reader_, &listener) != AMEDIA_OK ||
      AImageReader_getWindow(reader_, &window) != AMEDIA_OK || window == nullptr ||
      ACaptureSessionOutputContainer_create(&outputs_) != ACAMERA_OK ||
      ACaptureSessionOutput_create(window, &output_) != ACAMERA_OK) {
    return false;
  }
  // The flags record what was actually added, so dropReader removes only those before freeing.
  outputAdded_ = ACaptureSessionOutputContainer_add(outputs_, output_) == ACAMERA_OK;
  if (!outputAdded_ || ACameraOutputTarget_create(window, &target_) != ACAMERA_OK) return false;
  targetAdded_ = ACaptureRequest_addTarget(request, target_) == ACAMERA_OK;
  return targetAdded_;
}

bool CameraStream::resubmit(ACaptureRequest* request) {
  // With no capture callbacks and this one request, the call replaces the session's repeating
  // request.
  return ACameraCaptureSession_setRepeatingRequest(session_, nullptr, 1, &request, nullptr) ==
         ACAMERA_OK;
}

AImage* CameraStream::acquireNewest() {
  AImage* image = nullptr;
  if (reader_ == nullptr || AImageReader_acquireLatestImage(reader_, &image) != AMEDIA_OK) {
    return nullptr;
  }
  return image;
}

void CameraStream::closeSession(bool deviceLost) {
  if (session_ == nullptr) return;
  // A lost device has already stopped repeating, so only the close is sent.
  if (!deviceLost) ACameraCaptureSession_stopRepeating(session_);
  // May call onClosed on this thread, before it returns.
  ACameraCaptureSession_close(session_);
  // Nulled so a second call returns at once and hasSession reports false.
  session_ = nullptr;
}

void CameraStream::dropReader(ACaptureRequest* request) {
  // Teardown runs in reverse of attachOutputs: each object is detached from its holder before it
  // is freed, and the reader goes last.
  if (targetAdded_ && request != nullptr) ACaptureRequest_removeTarget(request, target_);
  targetAdded_ = false;
  if (target_ != nullptr) ACameraOutputTarget_free(target_);
  target_ = nullptr;
  if (outputAdded_) ACaptureSessionOutputContainer_remove(outputs_, output_);
  outputAdded_ = false;
  if (output_ != nullptr) ACaptureSessionOutput_free(output_);
  output_ = nullptr;
  if (outputs_ != nullptr) ACaptureSessionOutputContainer_free(outputs_);
  outputs_ = nullptr;
  if (reader_ != nullptr) AImageReader_delete(reader_);
  reader_ = nullptr;
  size_ = {};
}

}  // namespace velmora::camera
