// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "test_support/exported_state.h"

#include <cstring>
#include <utility>

namespace velmora::test_support {

// Binds each member to the extension's exported variable found under that name and type, so a
// test's reads and writes go straight to the library's own state instead of to a copy.
ExportedState::ExportedState(const host::Extension& extension)
    : running(extension.variable<bool>("mCamIsRunning")),
      rotation(extension.variable<bool>("mRotation")),
      overlay(extension.variable<bool>("mDebugModel")),
      flip(extension.variable<int32_t>("mFlip")),
      width(extension.variable<double>("mCameraWidth")),
      height(extension.variable<double>("mCameraHeight")),
      frameBuffer(extension.variable<cv::Mat>("mCameraBitmapdata")) {}

uint8_t switchByte(const bool& flag) {
  static_assert(sizeof(bool) == 1, "the switches are one byte each");
  // memcpy copies the raw byte without reading it as a bool, so a stray value such as 2 comes back
  // as 2; the static_assert keeps that single copied byte covering the whole bool.
  uint8_t byte;
  std::memcpy(&byte, &flag, 1);
  return byte;
}

std::string switchesOutOfRange(const ExportedState& state) {
  const std::pair<const char*, const bool*> switches[] = {{"mCamIsRunning", &state.running},
                                                          {"mRotation", &state.rotation},
                                                          {"mDebugModel", &state.overlay}};
  std::string wrong;
  for (const auto& [name, flag] : switches) {
    const uint8_t byte = switchByte(*flag);
    // Each switch holding more than 1 is added as "name holds N", with "; " between entries, e.g.
    // "mRotation holds 2; mDebugModel holds 255".
    if (byte > 1)
      wrong += std::string(wrong.empty() ? "" : "; ") + name + " holds " + std::to_string(byte);
  }
  return wrong;
}

std::string stateInconsistency(const ExportedState& state, bool captureOpen) {
  std::string wrong = switchesOutOfRange(state);
  // Only a byte of exactly 1 counts as running, so a switch holding 2 reads as clear here and is
  // also reported as a mismatch when the capture is open.
  const bool running = switchByte(state.running) == 1;
  if (running != captureOpen) {
    wrong += std::string(wrong.empty() ? "" : "; ") +
             (running ? "mCamIsRunning is set with the capture closed"
                      : "the capture is open with mCamIsRunning clear");
  }
  return wrong;
}

}  // namespace velmora::test_support
