// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The fuzzer's camera in a build with the NDK camera: the stand-in of
// libcamera2ndk and libmediandk (ndk_camera/), steered through its control
// interface, behind the extension's own capture (camera/ndk/).
//
// Bytes:
//   setup        bits 0-2 the cameras (kCameraSets), bits 3-4 the layout
//                (kLayouts), bits 5-6 the row padding (kRowPaddings), bit 7
//                onClosed on the device's thread instead of the closing one
//   reconfigure  bits 0-1 the layout, bits 2-3 the row padding, for images
//                made from now on; with bit 7 also the cameras (bits 4-6),
//                which the stand-in takes only while none is open
//   fault        bit 0 camera "0" or "1", bits 1-3 what happens
//                (kFaults), bits 4-6 after how many more frames
//
// Frames come as soon as the reader has room (frame rate 0), so no input
// waits for a clock, and every image is frame n of the stand-in's pattern.
// After every call the stand-in's misuse record is empty, an NDK device is
// open exactly while the camera runs, and nothing of the NDK's is left
// allocated while it does not.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "frames/kernels/yuv_row_kernels.h"
#include "frames/reference_delivery.h"
#include "frames/yuv_to_bgr.h"
#include "fuzz/camera_rig.h"
#include "ndk_camera/stand_in_control.h"
#include "test_support/stand_in_view.h"

namespace velmora::fuzz {

namespace {

// Small sizes mostly, odd ones among them; white-balance sets from every
// mode to AUTO alone, which every camera lists.
constexpr const char* kCameraSets[] = {
    "facing=back:yuv=176x144,96x64,64x48:awb=0,1,2,3,4,5,6,7,8/"
    "facing=front:yuv=64x48,32x24:awb=1,5,6",
    "facing=back:yuv=33x17,17x33,3x3:awb=1/"
    "facing=front:orientation=90:yuv=160x120,31x23:awb=1,2",
    "facing=external:orientation=0:yuv=320x240,160x120:level=legacy:awb=1",
    "facing=back:yuv=640x480,320x240:awb=1/"
    "facing=front:yuv=320x240:awb=1,2,3,4,5,6,7,8/"
    "facing=external:yuv=48x64:awb=1,8",
    "facing=back:yuv=1280x720,640x480:awb=1,2,3",
    "facing=front:orientation=270:yuv=100x75,99x75,98x74:awb=1,6",
    "2",
    "0"};

constexpr int kLayouts[] = {VELMORA_NDK_LAYOUT_NV21, VELMORA_NDK_LAYOUT_NV12,
                            VELMORA_NDK_LAYOUT_I420, VELMORA_NDK_LAYOUT_NV21};

// 13: rows that start at odd addresses and end mid-word.
constexpr int kRowPaddings[] = {0, 1, 13, 64};

enum class Fault { kOpen, kLoss, kNoBuffer, kClear };
struct FaultKind {
  Fault what;
  int fault;
  // Frames without an image: a few, or a second's worth, longer than any
  // one grab waits.
  int pauseFrames;
};
constexpr FaultKind kFaults[] = {{Fault::kOpen, VELMORA_NDK_FAULT_PERMISSION_DENIED, 0},
                                 {Fault::kOpen, VELMORA_NDK_FAULT_CAMERA_IN_USE, 0},
                                 {Fault::kOpen, VELMORA_NDK_FAULT_CAMERA_DISABLED, 0},
                                 {Fault::kLoss, VELMORA_NDK_FAULT_DISCONNECT, 0},
                                 {Fault::kLoss, VELMORA_NDK_FAULT_ERROR, 0},
                                 {Fault::kNoBuffer, VELMORA_NDK_FAULT_NO_BUFFER, 2},
                                 {Fault::kNoBuffer, VELMORA_NDK_FAULT_NO_BUFFER, 30},
                                 {Fault::kClear, 0, 0}};

// The camera ids any set above has.
constexpr const char* kCameraIds[] = {"0", "1", "2"};

// How far behind the newest frame the one delivered may be: the reader's
// images, the camera's buffers and the frames made while a grab converts.
constexpr int64_t kFramesBehind = 12;

void setLayout(int layout, int padding) {
  if (velmora_ndk_set_layout(kLayouts[layout % std::size(kLayouts)],
                             kRowPaddings[padding % std::size(kRowPaddings)]) != 0) {
    std::fprintf(stderr, "the NDK camera stand-in refused a layout\n");
    std::abort();
  }
}

// Frame `n` of the stand-in's pattern at width x height, converted by the
// reference rows and delivered by the reference sequence.
cv::Mat expectedFrame(int width, int height, int64_t n, const DeliverySettings& settings) {
  cv::Mat bgr = test_support::standInFrame(width, height, n);
  orientAndDrawReference(bgr, settings);
  return bgr;
}

// The first pixel at which `actual` differs from `expected`, as text; ""
// when they are the same.
std::string firstDifference(const cv::Mat& actual, const cv::Mat& expected) {
  if (actual.size() != expected.size() || actual.type() != expected.type()) return "sizes differ";
  for (int row = 0; row < actual.rows; ++row) {
    for (int column = 0; column < actual.cols; ++column) {
      const auto& a = actual.at<cv::Vec3b>(row, column);
      const auto& e = expected.at<cv::Vec3b>(row, column);
      if (a != e) {
        char text[128];
        std::snprintf(text, sizeof text, "row %d column %d: BGR %d %d %d, expected %d %d %d", row,
                      column, a[0], a[1], a[2], e[0], e[1], e[2]);
        return text;
      }
    }
  }
  return "";
}

}  // namespace

struct CameraRig::Parts {};

// The stand-in reads its environment when it loads, before the fuzzer
// starts; every input sets the stand-in up through its control interface.
void CameraRig::prepareEnvironment() {}

CameraRig::CameraRig(const host::Extension&) {
  // A description the stand-in refuses would leave it with the cameras it
  // had, and the fuzzer would never run the ones meant.
  for (const char* cameras : kCameraSets) {
    if (velmora_ndk_set_cameras(cameras) != 0) {
      std::fprintf(stderr, "the NDK camera stand-in refused the cameras %s\n", cameras);
      std::abort();
    }
  }
}

CameraRig::~CameraRig() = default;

void CameraRig::startInput(uint8_t setup) {
  // The reset clears the misuse record: what the stand-in's threads
  // recorded after the last input's last check is judged first.
  velmora_ndk_settle(1000);
  const std::string before = checkCamera(false);
  if (!before.empty()) {
    std::fprintf(stderr, "\nafter the previous input: %s\n", before.c_str());
    std::abort();
  }
  velmora_ndk_reset();
  velmora_ndk_clear_faults();
  velmora_ndk_set_manual_frames(0);
  velmora_ndk_set_frame_rate(0);
  if (velmora_ndk_set_cameras(kCameraSets[setup & 7]) != 0) {
    std::fprintf(stderr, "the NDK camera stand-in kept a camera open between inputs\n");
    std::abort();
  }
  setLayout((setup >> 3) & 3, (setup >> 5) & 3);
  velmora_ndk_set_closed_callback_thread((setup & 0x80) != 0 ? VELMORA_NDK_CLOSED_ON_LOOPER
                                                             : VELMORA_NDK_CLOSED_ON_CALLER);
}

void CameraRig::injectFault(uint8_t fault) {
  const char* id = kCameraIds[fault & 1];
  const FaultKind& kind = kFaults[(fault >> 1) & 7];
  const int after = (fault >> 4) & 7;
  switch (kind.what) {
    case Fault::kOpen:
      velmora_ndk_inject_fault(id, kind.fault, 0, 0);
      break;
    case Fault::kLoss:
      // The error code (1 to 5) follows the frame count; a disconnect has none.
      velmora_ndk_inject_fault(id, kind.fault, after, after % 5 + 1);
      break;
    case Fault::kNoBuffer:
      velmora_ndk_inject_fault(id, kind.fault, after, kind.pauseFrames);
      break;
    case Fault::kClear:
      velmora_ndk_clear_faults();
      break;
  }
}

void CameraRig::reconfigure(uint8_t change) {
  setLayout(change & 3, (change >> 2) & 3);
  // Refused, and harmless, while a camera is open.
  if ((change & 0x80) != 0) velmora_ndk_set_cameras(kCameraSets[(change >> 4) & 7]);
}

// The stand-in does not say which size a stream runs at; the frame buffer's
// size stands in for it.
std::optional<FrameSize> CameraRig::deliveringSize() const { return std::nullopt; }

std::string CameraRig::checkCamera(bool running) const {
  if (velmora_ndk_misuse_count() != 0) {
    return "the NDK camera was misused: " + test_support::standInText(velmora_ndk_misuse_text);
  }
  const std::string live = test_support::standInText(velmora_ndk_live_object_text);
  if (running && live.find("ACameraDevice 1\n") == std::string::npos) {
    return "mCamIsRunning is set without one open NDK device; alive: " + live;
  }
  if (!running && !live.empty()) {
    return "the camera is closed but these NDK objects are alive: " + live;
  }
  return "";
}

std::string CameraRig::checkDelivered(const cv::Mat& frameBuffer,
                                      const DeliverySettings& settings) const {
  const int width = settings.rotate ? frameBuffer.rows : frameBuffer.cols;
  const int height = settings.rotate ? frameBuffer.cols : frameBuffer.rows;
  std::set<int64_t> candidates;
  for (const char* id : kCameraIds) {
    // The frame under way counts as produced only once its image is queued
    // and its callbacks posted, so a grab may already hold it.
    const auto produced = static_cast<int64_t>(velmora_ndk_frames_produced(id));
    for (int64_t n = produced; n >= 0 && n >= produced - kFramesBehind; --n) {
      candidates.insert(n);
    }
  }
  // Newest first: the grab takes the newest image the reader has.
  for (auto n = candidates.rbegin(); n != candidates.rend(); ++n) {
    if (firstDifference(frameBuffer, expectedFrame(width, height, *n, settings)).empty()) return "";
  }
  std::string what =
      "the frame buffer (" + std::to_string(frameBuffer.cols) + "x" +
      std::to_string(frameBuffer.rows) + ", turned " + (settings.rotate ? "on" : "off") +
      ", flip " + std::to_string(settings.flipCode) + ", overlay " +
      (settings.overlay ? "on" : "off") + ") is none of the stand-in's newest frames";
  if (candidates.empty()) return what + ": it has made none";
  // The pattern repeats every 256 frames: an older frame is one of these.
  const int64_t newest = *candidates.rbegin();
  for (int64_t n = newest - kFramesBehind; n > newest - kFramesBehind - 256; --n) {
    if (firstDifference(frameBuffer, expectedFrame(width, height, n, settings)).empty()) {
      return what + ", but frame " + std::to_string(n) + " (modulo 256) where the newest is " +
             std::to_string(newest);
    }
  }
  return what + ", nor an older one; against the newest, " + std::to_string(newest) + ", " +
         firstDifference(frameBuffer, expectedFrame(width, height, newest, settings));
}

}  // namespace velmora::fuzz
