// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The switches that shape each delivered frame: the quarter turn, the flip
// code and the size overlay.  They belong to the process, not to an opened
// camera: set while closed, they apply to the next camera that opens.
#ifndef VELMORA_CAMERA_SWITCHES_H_
#define VELMORA_CAMERA_SWITCHES_H_

#include <cstdint>
#include <optional>

namespace velmora::camera {

// A change to the switches; a switch left empty keeps its value.
struct SwitchChange {
  std::optional<bool> rotate;
  std::optional<int32_t> flip;
  std::optional<bool> overlay;
};

// Sets mRotation, mFlip and mDebugModel from the switches `change` holds.
void setSwitches(const SwitchChange& change);

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_SWITCHES_H_
