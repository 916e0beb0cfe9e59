// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/white_balance_modes.h"

#include <camera/NdkCameraMetadataTags.h>

namespace velmora::camera {

namespace {

constexpr uint8_t kAwbModes[] = {
    ACAMERA_CONTROL_AWB_MODE_AUTO,         ACAMERA_CONTROL_AWB_MODE_CLOUDY_DAYLIGHT,
    ACAMERA_CONTROL_AWB_MODE_DAYLIGHT,     ACAMERA_CONTROL_AWB_MODE_FLUORESCENT,
    ACAMERA_CONTROL_AWB_MODE_INCANDESCENT, ACAMERA_CONTROL_AWB_MODE_SHADE,
    ACAMERA_CONTROL_AWB_MODE_TWILIGHT,     ACAMERA_CONTROL_AWB_MODE_WARM_FLUORESCENT,
};

}  // namespace

std::optional<uint8_t> awbModeForScriptMode(double mode) {
  // Ordered comparisons first, so that NaN and the infinities fall out
  // before the conversion to an integer.
  if (!(mode >= 0.0 && mode < 8.0)) return std::nullopt;
  const int index = static_cast<int>(mode);
  if (index != mode) return std::nullopt;
  return kAwbModes[index];
}

}  // namespace velmora::camera
