// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// One stream of YUV_420_888 frames of one size from an open camera device:
// an image reader, the capture session that fills it, and the repeating
// request aimed at it.  A size change replaces the stream and keeps the
// device and its request.
#ifndef VELMORA_CAMERA_NDK_CAMERA_STREAM_H_
#define VELMORA_CAMERA_NDK_CAMERA_STREAM_H_

#include <camera/NdkCameraDevice.h>
#include <camera/NdkCaptureRequest.h>
#include <media/NdkImageReader.h>

#include <opencv2/core/types.hpp>

#include "camera/ndk/callback_hub.h"

namespace velmora::camera {

class CameraStream {
 public:
  CameraStream() = default;
  CameraStream(const CameraStream&) = delete;
  CameraStream& operator=(const CameraStream&) = delete;
  // The owner ends the stream with closeSession and dropReader first.
  ~CameraStream() = default;

  // Starts `size` frames from `device` into a new reader: adds the reader's
  // window to `request` as its target and submits it as the session's
  // repeating request.  False, with nothing left behind, when any step fails.
  bool start(ACameraDevice* device, ACaptureRequest* request, cv::Size size, CallbackHub& hub);

  // Submits `request` again, so that the settings changed on it take effect.
  bool resubmit(ACaptureRequest* request);

  // The newest image the reader holds that has not been acquired yet, or
  // null; the caller deletes it before dropReader.  Does not wait.
  AImage* acquireNewest();

  // The first half of ending the stream: stops the repeating request (unless
  // the device is lost and has stopped it already) and closes the session.
  void closeSession(bool deviceLost);
  // The second half, once the camera can no longer write into the reader:
  // takes the target out of `request` (null: the request is freed already)
  // and deletes the reader.
  void dropReader(ACaptureRequest* request);

  bool hasSession() const { return session_ != nullptr; }
  cv::Size size() const { return size_; }

 private:
  // The reader's listener, the session's output and the request's target,
  // all on the reader's window.
  bool attachOutputs(ACaptureRequest* request, CallbackHub& hub);

  cv::Size size_;
  AImageReader* reader_ = nullptr;
  ACaptureSessionOutputContainer* outputs_ = nullptr;
  ACaptureSessionOutput* output_ = nullptr;
  bool outputAdded_ = false;
  ACameraOutputTarget* target_ = nullptr;
  bool targetAdded_ = false;
  ACameraCaptureSession* session_ = nullptr;
};

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_CAMERA_STREAM_H_
