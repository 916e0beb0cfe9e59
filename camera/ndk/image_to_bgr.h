// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A camera's YUV_420_888 image into the 8-bit blue, green, red pixels the
// frame buffer holds.
#ifndef VELMORA_CAMERA_NDK_IMAGE_TO_BGR_H_
#define VELMORA_CAMERA_NDK_IMAGE_TO_BGR_H_

#include <media/NdkImage.h>

#include <opencv2/core/mat.hpp>

namespace velmora::camera {

// Converts `image` into `out`, which keeps its memory when it already has
// the image's size and type.  False, with `out` untouched, when the image is
// not a YUV_420_888 picture whose planes hold all of its pixels (the NDK
// promises the layout; a broken buffer must still not be read past its end).
bool convertImageToBgr(const AImage* image, cv::OutputArray out);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_IMAGE_TO_BGR_H_
