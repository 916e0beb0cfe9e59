// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What must hold after every call into the extension, whatever its
// arguments and whatever the camera did.  A broken rule prints what broke
// and aborts, which libFuzzer reports as a crash with the input that did it.
//
// After each call:
//   - the result is the null object, the host recorded no misuse (nothing
//     left acquired, no operation out of turn) and no event is queued but an
//     open's report, which InitCam queues exactly one of;
//   - the one-byte switches hold 0 or 1, the camera runs exactly when its
//     capture is open, and the camera saw no misuse (camera_rig.h);
//   - after a call in which an allocation failed (failAllocationOfNextCall),
//     InitCam queues at most one event and a bitmap GrabData should fill may
//     instead be left untouched; everything else holds as always;
//   - a bitmap passed as GrabData's first argument to a running camera, of
//     the frame's width and height with a stride not below its width, holds
//     the whole frame buffer converted, every row of it, its padding
//     untouched, and the frame buffer is one frame the camera made, turned,
//     flipped and drawn on as the switches said when the call began
//     (camera_rig.h); every other bitmap is untouched.
#ifndef VELMORA_FUZZ_CALL_CHECKS_H_
#define VELMORA_FUZZ_CALL_CHECKS_H_

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "frames/delivery_settings.h"
#include "fuzz/camera_rig.h"
#include "host/host.h"
#include "test_support/exported_state.h"

namespace velmora::fuzz {

class CallChecks {
 public:
  CallChecks(const test_support::ExportedState& state, const CameraRig& rig)
      : state_(state), rig_(rig) {}

  // Calls `function` with `args` through `context` and checks the outcome.
  void call(host::Context& context, const std::string& function,
            const std::vector<host::Value>& args);
  // The `n`-th allocation the next call makes fails (1 the first).
  void failAllocationOfNextCall(uint64_t n) { failAt_ = n; }

 private:
  void checkBitmaps(const std::string& function, const std::vector<host::Value>& args,
                    bool grabbedWhileRunning, const DeliverySettings& settings,
                    bool allocationFailed) const;
  void checkFilled(const host::Bitmap& bitmap, const DeliverySettings& settings) const;
  void checkState(const std::string& function) const;
  bool running() const { return test_support::switchByte(state_.running) == 1; }

  const test_support::ExportedState& state_;
  const CameraRig& rig_;
  uint64_t failAt_ = 0;
};

}  // namespace velmora::fuzz

#endif  // VELMORA_FUZZ_CALL_CHECKS_H_
