// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The camera behind the low-memory sweep (low_memory_test.cpp), chosen when
// the suite is built: OpenCV's V4L2 capture of the preloaded virtual camera,
// or, in a build with the NDK camera, the extension's own capture of the NDK
// camera's stand-in.  The sweep itself is the same for both; only these few
// questions about the camera differ.
#ifndef VELMORA_TESTS_SUPPORT_SWEEP_CAMERA_H_
#define VELMORA_TESTS_SUPPORT_SWEEP_CAMERA_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frames/delivery_settings.h"
#include "host/host.h"

#if defined(VELMORA_NDK_CAMERA)
#include <camera/NdkCameraMetadataTags.h>

#include <vector>

#include "frames/reference_delivery.h"
#include "ndk_camera/stand_in_control.h"
#include "tests/support/ndk_capture_fixture.h"
#else
#include <opencv2/videoio.hpp>

#include "tests/support/virtual_camera.h"
#endif

namespace velmora::testing {

#if defined(VELMORA_NDK_CAMERA)

// The stand-in's cameras as the environment leaves them: "0" and "1".
// Frames are made only when the sweep steps them, so that every attempt,
// starting from a reset, grabs the very frame number the reference grabbed.
class SweepCamera {
 public:
  static constexpr int kCameras = 2;

  // The stand-in is linked into the test: always there.
  static bool present() { return true; }
  static const char* absence() { return ""; }

  // Whatever the attempt before held is given back by now, its extension
  // unloaded; then frame counts, requests and records start from nothing.
  static void startAfresh() {
    EXPECT_EQ(ndkLiveObjects(), "") << "left allocated by the attempt before";
    EXPECT_EQ(ndkMisuse(), "");
    velmora_ndk_reset();
    velmora_ndk_set_manual_frames(1);
  }

  // Every object the NDK hands out is the capture's own, given back on every
  // way out of a failed open.
  static bool keptAfterFailedOpen(int) { return false; }

  // The open camera makes the frame the next grab takes.
  static void frameForGrab(bool running) {
    if (running) {
      EXPECT_EQ(velmora_ndk_step_frames(1, 5000), 1) << "the stand-in made no frame";
    }
  }

  // Whether the NDK holds a device for the extension.
  static bool deviceOpen(host::Extension&) {
    return ndkLiveObjects().find("ACameraDevice 1\n") != std::string::npos;
  }

  // The NDK's objects are all given back while the camera is closed, and
  // nothing was asked of the NDK that it does not allow.
  static void expectHeldOnlyWhileRunning(bool running, int) {
    if (!running) {
      EXPECT_EQ(ndkLiveObjects(), "") << "left allocated while the camera is closed";
    }
    EXPECT_EQ(ndkMisuse(), "");
  }

  // A frame grabbed after the reference's, under `settings`: the stand-in's
  // pattern of its newest frame, delivered as the reference rows deliver it.
  static void expectLaterFrame(const host::Bitmap& later, const host::Bitmap&, int width,
                               int height, const DeliverySettings& settings) {
    cv::Mat expected = standInFrame(width, height, newestFrame());
    orientAndDrawReference(expected, settings);
    EXPECT_EQ(firstDifference(later, expected), "");
  }

  // The mode the camera streams with after SetCamWhiteBalance(2).
  static void expectWhiteBalanceApplied() {
    const std::vector<velmora_ndk_submission> all = ndkSubmissions();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().awb_mode, ACAMERA_CONTROL_AWB_MODE_DAYLIGHT);
    EXPECT_EQ(all.back().repeating, 1);
  }

 private:
  static int64_t newestFrame() { return int64_t(velmora_ndk_frames_produced("0")) - 1; }
};

#else

// Four virtual devices (VELMORA_VCAM_DEVICES in tests/CMakeLists.txt), so
// that a device OpenCV keeps after a failed open can be left behind.  Their
// unpaced stream makes the first grab after the same preparation the same
// frame.
class SweepCamera {
 public:
  static constexpr int kCameras = 4;

  static bool present() { return VirtualCamera::loaded(); }
  static const char* absence() { return "the virtual camera is not preloaded"; }

  static void startAfresh() {}
  static void frameForGrab(bool) {}

  // OpenCV 4.6's V4L2 capture opens the device in its constructor and
  // allocates there after opening it; when that allocation fails the
  // constructor throws, OpenCV's open catches the exception and answers "not
  // opened", and the half-built capture is never destroyed: its descriptor
  // and mapped buffers stay held until the process ends.  The allocation
  // points after the device is opened inside that constructor end this way.
  static bool keptAfterFailedOpen(int device) {
    return VirtualCamera::openDescriptors(device) == 1;
  }

  static bool deviceOpen(host::Extension& extension) {
    return extension.variable<cv::VideoCapture>("mCamera").isOpened();
  }

  static void expectHeldOnlyWhileRunning(bool running, int device) {
    EXPECT_EQ(VirtualCamera::openDescriptors(device), running ? 1 : 0)
        << "the device is held exactly while the camera runs";
  }

  // A later frame of the gradient pattern differs from the reference only in
  // its red byte, the frame number (the overlay is drawn in pure green).
  static void expectLaterFrame(const host::Bitmap& later, const host::Bitmap& reference, int, int,
                               const DeliverySettings&) {
    size_t differing = 0;
    for (size_t i = 0; i < later.wordCount(); ++i) {
      differing += (later.words()[i] & 0xff00ffffu) != (reference.words()[i] & 0xff00ffffu);
    }
    EXPECT_EQ(differing, 0u) << "words that are not the pattern's frame";
  }

  // OpenCV's V4L2 capture has no white balance to look at.
  static void expectWhiteBalanceApplied() {}
};

#endif

}  // namespace velmora::testing

#endif  // VELMORA_TESTS_SUPPORT_SWEEP_CAMERA_H_
