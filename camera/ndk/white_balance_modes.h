// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The script's white-balance modes and the camera's.  The script numbers
// them 0 to 7 in the order of OpenCV 2.4's Android camera: auto, cloudy
// daylight, daylight, fluorescent, incandescent, shade, twilight, warm
// fluorescent.  The camera takes them as ACAMERA_CONTROL_AWB_MODE values.
#ifndef VELMORA_CAMERA_NDK_WHITE_BALANCE_MODES_H_
#define VELMORA_CAMERA_NDK_WHITE_BALANCE_MODES_H_

#include <cstdint>
#include <optional>

namespace velmora::camera {

// The ACAMERA_CONTROL_AWB_MODE for script mode `mode`, or nothing when
// `mode` is not one of the whole numbers 0 to 7.
std::optional<uint8_t> awbModeForScriptMode(double mode);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_WHITE_BALANCE_MODES_H_
