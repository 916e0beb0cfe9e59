// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The frame sizes a camera offers and the one it delivers.
#ifndef VELMORA_CAMERA_NDK_FRAME_SIZES_H_
#define VELMORA_CAMERA_NDK_FRAME_SIZES_H_

#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

namespace velmora::camera {

// The size a camera delivers until the script asks for another.
constexpr int kDefaultFrameWidth = 640;
constexpr int kDefaultFrameHeight = 480;

// Each size once, largest first: by area, then by width.
std::vector<cv::Size> largestFirst(std::vector<cv::Size> sizes);

// The offered size for a request of `wanted`: the exact size when offered,
// otherwise the nearest one, the least |width - wanted width| + |height -
// wanted height|.  On a tie the larger area wins (more of the scene, more
// detail), then the larger width.  An empty list gives 0 x 0.
cv::Size nearestFrameSize(const std::vector<cv::Size>& offered, cv::Size wanted);

// "WxH" for each size, joined by commas, in the order given.
std::string sizesText(const std::vector<cv::Size>& sizes);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_FRAME_SIZES_H_
