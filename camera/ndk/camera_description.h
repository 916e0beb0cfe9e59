// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the capture needs to know about a camera before opening it: its id,
// the sizes it can stream as YUV_420_888, and its white-balance modes.
#ifndef VELMORA_CAMERA_NDK_CAMERA_DESCRIPTION_H_
#define VELMORA_CAMERA_NDK_CAMERA_DESCRIPTION_H_

#include <camera/NdkCameraManager.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

namespace velmora::camera {

struct CameraDescription {
  std::string id;
  // Output sizes of YUV_420_888 streams, each once, largest first.
  std::vector<cv::Size> yuvSizes;
  // ACAMERA_CONTROL_AWB_AVAILABLE_MODES.
  std::vector<uint8_t> awbModes;
};

// Camera `index` of the manager's id list, or nothing when the index is out
// of range or the camera's characteristics cannot be read.
std::optional<CameraDescription> describeCamera(ACameraManager* manager, int index);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_CAMERA_DESCRIPTION_H_
