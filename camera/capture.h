// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture object's type.  OpenCV's own capture everywhere but in a build
// with the NDK camera (Android, or the desktop against a stand-in of the
// NDK), where OpenCV has no camera to offer and the extension brings its own
// capture with the same shape.  Everything above the capture names it only
// through this alias.
#ifndef VELMORA_CAMERA_CAPTURE_H_
#define VELMORA_CAMERA_CAPTURE_H_

#if defined(VELMORA_NDK_CAMERA)
#include "camera/ndk/ndk_capture.h"
#else
#include <opencv2/videoio/legacy/constants_c.h>
#include <opencv2/videoio.hpp>

#include "camera/capture_properties.h"
#endif

namespace velmora::camera {

#if defined(VELMORA_NDK_CAMERA)
using Capture = NdkCapture;
#else
using Capture = cv::VideoCapture;
static_assert(kPropertyFrameWidth == cv::CAP_PROP_FRAME_WIDTH);
static_assert(kPropertyFrameHeight == cv::CAP_PROP_FRAME_HEIGHT);
static_assert(kPropertyPreviewSizes == CV_CAP_PROP_SUPPORTED_PREVIEW_SIZES_STRING);
static_assert(kPropertyWhiteBalance == CV_CAP_PROP_ANDROID_WHITE_BALANCE);
#endif

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_CAPTURE_H_
