// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "fuzz/call_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "alloc_faults/alloc_faults.h"
#include "extension/script_contract.h"
#include "fuzz/script_values.h"
#include "test_support/unwritten_bitmap.h"

namespace velmora::fuzz {

namespace {

// The leading newline keeps the message on its own line after any partial output already on
// stderr.
[[noreturn]] void broken(const std::string& function, const std::string& what) {
  std::fprintf(stderr, "\n%s broke a rule: %s\n", function.c_str(), what.c_str());
  std::abort();
}

std::string describe(const host::Bitmap& bitmap) {
  return std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height()) + " stride " +
         std::to_string(bitmap.lineStride32());
}

}  // namespace

void CallChecks::call(host::Context& context, const std::string& function,
                      const std::vector<host::Value>& args) {
  // GrabData reads the camera state once, as it starts.
  const bool grabbedWhileRunning = function == "GrabData" && running();
  const DeliverySettings settings{test_support::switchByte(state_.rotation) == 1, state_.flip,
                                  test_support::switchByte(state_.overlay) == 1};
  alloc_faults::arm(failAt_);
  // Clearing failAt_ makes a requested allocation failure apply to this one call only, and
  // disarming right after the call keeps the checks' own allocations from failing.
  failAt_ = 0;
  const FREObject result = context.call(function, args);
  alloc_faults::disarm();
  const bool allocationFailed = alloc_faults::failed();
  if (result != nullptr) broken(function, "returned an object other than null");
  if (!host::misuse().empty()) broken(function, host::misuse().front());
  checkState(function);
  if (function == "InitCam") {
    const size_t events = host::pumpEvents();
    // InitCam must queue exactly one event; zero is accepted only when an allocation failed, and
    // two or more always break the rule.
    if (events > 1 || (events == 0 && !allocationFailed)) {
      broken(function, "did not report exactly one outcome");
    }
    // The one event must be kEventCreated exactly when the camera ended up running; any other code
    // with the camera running, or kEventCreated with it stopped, breaks the rule.
    if (events == 1 && (context.events().back().code == contract::kEventCreated) != running()) {
      broken(function, "reported " + context.events().back().code + " with mCamIsRunning " +
                           std::to_string(test_support::switchByte(state_.running)));
    }
  } else if (host::pendingEventCount() != 0) {
    broken(function, "queued an event");
  }
  checkBitmaps(function, args, grabbedWhileRunning, settings, allocationFailed);
  // Misuse and event records are cleared so the next call is judged on its own.
  host::clearRecords();
}

void CallChecks::checkState(const std::string& function) const {
  const std::string switches = test_support::switchesOutOfRange(state_);
  if (!switches.empty()) broken(function, switches);
  const std::string camera = rig_.checkCamera(running());
  if (!camera.empty()) broken(function, camera);
}

void CallChecks::checkBitmaps(const std::string& function, const std::vector<host::Value>& args,
                              bool grabbedWhileRunning, const DeliverySettings& settings,
                              bool allocationFailed) const {
  const cv::Mat& frame = state_.frameBuffer;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].kind() != host::Value::Kind::Bitmap) continue;
    const host::Bitmap& bitmap = *args[i].asBitmap();
    // Only the first argument can fit, only for GrabData on a running camera with an 8-bit frame
    // of at least 3 channels; for example, a 640x480 frame fits a 640x480 bitmap of stride 640 but
    // not one of stride 600.
    const bool fits =
        i == 0 && grabbedWhileRunning && !frame.empty() && frame.dims == 2 &&
        frame.depth() == CV_8U && frame.channels() >= 3 && bitmap.width() == uint32_t(frame.cols) &&
        bitmap.height() == uint32_t(frame.rows) && bitmap.lineStride32() >= bitmap.width();
    // After a failed allocation, a fitting bitmap left wholly untouched passes; one that was
    // touched at all must be completely filled.
    if (fits && !(allocationFailed && test_support::untouched(bitmap))) {
      checkFilled(bitmap, settings);
    } else if (!test_support::untouched(bitmap)) {
      broken(function, "wrote to argument " + std::to_string(i) + ", a bitmap of " +
                           describe(bitmap) + ", with a frame buffer of " +
                           std::to_string(frame.cols) + "x" + std::to_string(frame.rows));
    }
  }
}

void CallChecks::checkFilled(const host::Bitmap& bitmap, const DeliverySettings& settings) const {
  const cv::Mat& frame = state_.frameBuffer;
  const int channels = frame.channels();
  for (uint32_t y = 0; y < bitmap.height(); ++y) {
    const uint8_t* pixel = frame.ptr<uint8_t>(int(y));
    for (uint32_t x = 0; x < bitmap.width(); ++x, pixel += channels) {
      // Alpha is 0xff and the frame bytes go blue low, green, then red: a pixel with bytes 10, 20,
      // 30 becomes 0xff1e140a; a fourth frame channel is ignored.
      const uint32_t expected =
          0xff000000u | uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
      if (bitmap.at(x, y) != expected) {
        broken("GrabData", "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of a " +
                               describe(bitmap) + " bitmap differs from the frame buffer");
      }
    }
    // The words between the width and the stride must still hold the unwritten marker.
    for (uint32_t x = bitmap.width(); x < bitmap.lineStride32(); ++x) {
      if (bitmap.at(x, y) != test_support::kUnwrittenWord) {
        broken("GrabData", "wrote the padding of row " + std::to_string(y) + " of a " +
                               describe(bitmap) + " bitmap");
      }
    }
  }
  // Once the bitmap matches the frame buffer, the rig checks the frame buffer itself against the
  // switches captured before the call.
  const std::string delivered = rig_.checkDelivered(frame, settings);
  if (!delivered.empty()) broken("GrabData", delivered);
}

}  // namespace velmora::fuzz
