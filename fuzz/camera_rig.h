// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The camera the fuzzer runs the extension on, and what it knows about it:
// the preloaded virtual camera behind OpenCV's capture
// (virtual_camera_rig.cpp), or the NDK camera's stand-in behind the
// extension's own capture (ndk_camera_rig.cpp).  The build links one of the
// two; the harness and the checks are the same for both.
//
// The rig reads the bytes that configure the camera and inject its faults,
// and judges what only the camera's side can tell: whether the capture is
// open, whether the camera was misused, and whether a delivered frame is a
// frame the camera made.
#ifndef VELMORA_FUZZ_CAMERA_RIG_H_
#define VELMORA_FUZZ_CAMERA_RIG_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <opencv2/core/mat.hpp>

#include "frames/delivery_settings.h"
#include "fuzz/script_values.h"
#include "host/host.h"

namespace velmora::fuzz {

class CameraRig {
 public:
  // Sets what the camera reads from the environment, before anything loads;
  // settings the environment already has are kept where the rig allows it.
  static void prepareEnvironment();

  // The rig of the extension just loaded; aborts when the camera is not
  // there, since a run without it would prove nothing.
  explicit CameraRig(const host::Extension& extension);
  ~CameraRig();
  CameraRig(const CameraRig&) = delete;
  CameraRig& operator=(const CameraRig&) = delete;

  // The first byte of every input: the cameras, and how they deliver, from
  // a camera state where nothing is open; earlier faults are cleared.
  void startInput(uint8_t setup);
  // A fault (a byte below 0x80): a refused open, a lost device, frames that
  // stop for a while, or the faults cleared.
  void injectFault(uint8_t fault);
  // Another way of delivering, mid-run: a sensor limit, a layout.
  void reconfigure(uint8_t change);

  // The size, before any turn, of the frames the open camera is set to
  // deliver, when the rig can tell.
  std::optional<FrameSize> deliveringSize() const;

  // What is wrong with the camera after a call, or "": the capture is open
  // exactly when `running`, and the camera saw no misuse.
  std::string checkCamera(bool running) const;
  // What is wrong with the frame buffer after a grab delivered with
  // `settings`, or "": it must be one frame the camera made, turned,
  // flipped and drawn on as the settings say.
  std::string checkDelivered(const cv::Mat& frameBuffer, const DeliverySettings& settings) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velmora::fuzz

#endif  // VELMORA_FUZZ_CAMERA_RIG_H_
