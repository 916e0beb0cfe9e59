// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// One opened NDK camera: the device, its preview request and the stream of
// frames it fills, from a successful open to the release.
//
// Reading waits for a frame newer than the last one delivered, but only
// briefly: the script calls on the application's UI thread, where a wait of
// seconds freezes the application (Android reports it as not responding
// after five).
//   - 500 ms for the first frame after the stream starts (an open or a size
//     change).  A camera typically needs 100 to 300 ms from the repeating
//     request to its first frame; a slower one costs the script one read
//     that delivers nothing, after which the next read waits again.
//   - 150 ms for every later frame: a little over the 133 ms between frames
//     of a camera that has slowed to 7.5 frames a second for a long
//     exposure in low light, the slowest rate phones ask of their preview
//     streams.
#ifndef VELMORA_CAMERA_NDK_OPEN_CAMERA_H_
#define VELMORA_CAMERA_NDK_OPEN_CAMERA_H_

#include <camera/NdkCameraDevice.h>
#include <camera/NdkCameraManager.h>
#include <camera/NdkCaptureRequest.h>
#include <media/NdkImage.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <opencv2/core/mat.hpp>

#include "camera/ndk/callback_hub.h"
#include "camera/ndk/camera_description.h"
#include "camera/ndk/camera_stream.h"

namespace velmora::camera {

constexpr std::chrono::milliseconds kFirstFrameWait{500};
constexpr std::chrono::milliseconds kNextFrameWait{150};

class OpenCamera {
 public:
  // Opens camera `index` of the NDK's camera id list and starts its frames at
  // 640 x 480, or the nearest size it offers.  Null when the index is out of
  // range, the camera cannot be opened (no permission, in use, disabled) or
  // offers no YUV_420_888 stream.
  static std::unique_ptr<OpenCamera> open(int index);

  // Stops the repeating request, closes the session, closes the device and
  // deletes the reader, in that order: once the session has called onClosed
  // and the device is closed, nothing writes into the reader any more.
  ~OpenCamera();
  OpenCamera(const OpenCamera&) = delete;
  OpenCamera& operator=(const OpenCamera&) = delete;

  // Waits for a frame newer than the last one grabbed (see above) and holds
  // it for retrieve.  False when none comes in time or the device is lost.
  bool grab();
  // Converts the grabbed frame into `image` and lets it go.
  bool retrieve(cv::OutputArray image);

  // Streams the offered size nearest to `wanted` (frame_sizes.h), restarting
  // the session and reader, not the device, when that size is not the one
  // being delivered.  False when the stream cannot be restarted.
  bool changeSize(cv::Size wanted);
  // Sets ACAMERA_CONTROL_AWB_MODE on the preview request and submits it
  // again, since a request's settings are copied when it is submitted.  A
  // mode the camera does not list is refused and changes nothing.
  bool setWhiteBalance(uint8_t awbMode);

  // The size of the frames being delivered; 0 x 0 while no stream runs.
  cv::Size deliveredSize() const { return stream_.size(); }
  // The camera's YUV_420_888 output sizes as text, valid while it is open.
  const std::string& previewSizes() const { return previewSizes_; }

 private:
  OpenCamera() = default;

  bool startStream(cv::Size size);
  void endStream();
  // Closes the stream's session and waits, briefly, for its onClosed.
  void closeSession();
  void dropGrabbed();

  ACameraManager* manager_ = nullptr;
  ACameraDevice* device_ = nullptr;
  ACaptureRequest* request_ = nullptr;
  std::shared_ptr<CallbackHub> hub_;
  CameraStream stream_;
  CameraDescription description_;
  std::string previewSizes_;
  AImage* grabbed_ = nullptr;
  // Of the last frame grabbed from the current stream.
  int64_t lastTimestamp_ = std::numeric_limits<int64_t>::min();
  bool grabbedSinceStart_ = false;
};

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_OPEN_CAMERA_H_
