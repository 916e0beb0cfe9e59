// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture properties the extension uses, by OpenCV's numbers: the numbers
// are what every capture here answers to, OpenCV's or the extension's own.
// Two of them have no cv:: name any more, only legacy ones from OpenCV 2.4's
// Android camera, which the extension keeps alive.
#ifndef VELMORA_CAMERA_CAPTURE_PROPERTIES_H_
#define VELMORA_CAMERA_CAPTURE_PROPERTIES_H_

namespace velmora::camera {

constexpr int kPropertyFrameWidth = 3;   // cv::CAP_PROP_FRAME_WIDTH
constexpr int kPropertyFrameHeight = 4;  // cv::CAP_PROP_FRAME_HEIGHT
// CV_CAP_PROP_SUPPORTED_PREVIEW_SIZES_STRING: a pointer to the text, carried
// in the double (preview_sizes.h).
constexpr int kPropertyPreviewSizes = 1025;
// CV_CAP_PROP_ANDROID_WHITE_BALANCE: modes 0 to 7.
constexpr int kPropertyWhiteBalance = 8003;

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_CAPTURE_PROPERTIES_H_
