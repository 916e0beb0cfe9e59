// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The camera state the extension exports, as tests, the fuzzer and the
// benchmarks see it: found through the loaded library's symbols, with the
// names and types the library exports them under.
#ifndef VELMORA_TEST_SUPPORT_EXPORTED_STATE_H_
#define VELMORA_TEST_SUPPORT_EXPORTED_STATE_H_

#include <cstdint>
#include <string>

#include <opencv2/core/mat.hpp>

#include "host/host.h"

namespace velmora::test_support {

struct ExportedState {
  explicit ExportedState(const host::Extension& extension);

  bool& running;         // mCamIsRunning
  bool& rotation;        // mRotation
  bool& overlay;         // mDebugModel
  int32_t& flip;         // mFlip
  double& width;         // mCameraWidth
  double& height;        // mCameraHeight
  cv::Mat& frameBuffer;  // mCameraBitmapdata
};

// The byte a one-byte switch holds.  A bool holding anything but 0 or 1 is
// undefined behaviour to read as a bool, which is exactly what a careless
// write could leave behind, so the byte is read as a byte.
uint8_t switchByte(const bool& flag);

// Empty while each one-byte switch holds 0 or 1; otherwise which does not,
// in words.
std::string switchesOutOfRange(const ExportedState& state);

// Empty while the state is one the extension may be in: the switches hold 0
// or 1 and the camera runs exactly when its capture is open.  Otherwise,
// what is wrong, in words.
std::string stateInconsistency(const ExportedState& state, bool captureOpen);

}  // namespace velmora::test_support

#endif  // VELMORA_TEST_SUPPORT_EXPORTED_STATE_H_
