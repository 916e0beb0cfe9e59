// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The extension's capture object on the NDK camera, for Android, where
// OpenCV's own capture has no camera.  It has cv::VideoCapture's shape and
// the properties the extension uses, so everything above the capture works
// unchanged: 3 and 4, the frame size; 8003, the white-balance mode 0 to 7;
// 1025, the preview-sizes text.  It needs OpenCV's core only.
//
// The script calls it from one thread at a time; the NDK's callback threads
// meet it only in the callback hub (callback_hub.h).
#ifndef VELMORA_CAMERA_NDK_NDK_CAPTURE_H_
#define VELMORA_CAMERA_NDK_NDK_CAPTURE_H_

#include <memory>
#include <optional>

#include <opencv2/core/mat.hpp>

namespace velmora::camera {

class OpenCamera;

class NdkCapture {
 public:
  NdkCapture();
  ~NdkCapture();
  NdkCapture(const NdkCapture&) = delete;
  NdkCapture& operator=(const NdkCapture&) = delete;

  // Releases any open camera, then opens camera `index`, the index-th id of
  // the NDK's camera list.  `apiPreference` names a capture backend to
  // OpenCV; this capture is a backend of its own and takes any.
  bool open(int index, int apiPreference = 0);
  bool isOpened() const;

  // grab waits, briefly, for a frame newer than the last one grabbed;
  // retrieve converts it into 8-bit blue, green, red in `image`, keeping
  // the image's memory when it already has the frame's size.
  bool grab();
  bool retrieve(cv::OutputArray image, int flag = 0);
  bool read(cv::OutputArray image);

  // Width (3) and height (4) are applied together, once both have been set
  // since the size was last applied; a side below one pixel refuses the
  // pair.  White balance (8003) takes modes 0 to 7 that the camera has.
  bool set(int propertyId, double value);
  // 3 and 4: the size being delivered.  1025: the preview sizes, "WxH"
  // joined by commas, largest first, as a pointer carried in the double
  // (preview_sizes.h), valid until the next open or release.  0 for any
  // other property, and for every property while closed.
  double get(int propertyId) const;

  void release();

 private:
  bool completeSizePair();

  std::unique_ptr<OpenCamera> camera_;
  std::optional<double> pendingWidth_;
  std::optional<double> pendingHeight_;
};

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_NDK_CAPTURE_H_
