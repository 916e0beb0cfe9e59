// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The camera the extension's suites run against, whichever capture the build
// holds: the virtual camera behind OpenCV's V4L2 capture, or in a build with
// the NDK camera the NDK camera's stand-in.  A suite says what it needs of a
// camera (a frame ready for the next grab, an open refused, a device lost,
// frames that stop for a while, the picture a frame should show) and this
// file says how each camera does it, so that the same cases run in both
// builds.
#ifndef VELMORA_TESTS_SUPPORT_TEST_CAMERA_H_
#define VELMORA_TESTS_SUPPORT_TEST_CAMERA_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "extension/script_contract.h"
#include "tests/support/oriented_pattern.h"

#if defined(VELMORA_NDK_CAMERA)
#include "tests/support/ndk_capture_fixture.h"
#else
#include "tests/support/virtual_camera.h"
#endif

namespace velmora::testing {

#if defined(VELMORA_NDK_CAMERA)

// Two cameras offering the sizes the suites ask for, so that a size asked
// for is the size delivered, as on the virtual camera.  Both open at
// 640x480, as the virtual camera's devices do.
constexpr char kSuiteCameras[] =
    "facing=back:yuv=640x480,320x240,64x48,16x16:awb=0,1,2,3,4,5,6,7,8/"
    "facing=front:yuv=640x480,320x240,64x48:awb=1,5,6";
// The first of them alone, for the suites that count on one camera.
constexpr char kSuiteCameras1[] =
    "facing=back:yuv=640x480,320x240,64x48,16x16:awb=0,1,2,3,4,5,6,7,8";

class TestCamera {
 public:
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;
  static constexpr const char* kName = "the NDK camera's stand-in";

  // Before the extension is loaded: the stand-in starts from the suites'
  // cameras, and makes frames only when a test asks for one, so that a
  // test knows which frame a grab gets.
  // `cameras` is how many the suite counts on (0: none, 1 or 2).
  static void setUp(int cameras) {
    velmora_ndk_reset();
    velmora_ndk_clear_faults();
    ASSERT_EQ(velmora_ndk_set_cameras(cameras == 2 ? kSuiteCameras : kSuiteCameras1), 0);
    velmora_ndk_set_manual_frames(1);
  }

  // After the extension is unloaded: it misused nothing and left nothing
  // of the NDK allocated.
  static void tearDown() {
    EXPECT_EQ(ndkMisuse(), "");
    EXPECT_EQ(ndkLiveObjects(), "") << "left allocated by the capture";
  }

  // Lets every open camera make one frame for the next grab.  A camera that
  // is gone makes none; a grab then finds nothing, which the test checks.
  static void frameReady() { velmora_ndk_step_frames(1, kStepWait); }

  // The number of the frame the newest grab of a stream showed; the
  // stand-in says which frame its camera made last (`grabOfStream` is the
  // virtual camera's count).
  static uint64_t frameOfGrab(uint64_t /*grabOfStream*/, int device = 0) {
    return velmora_ndk_frames_produced(std::to_string(device).c_str()) - 1;
  }

  // The number of the frame a bitmap filled from camera `device` shows.
  static uint64_t frameShown(const host::Bitmap& /*shown*/, int device) {
    return frameOfGrab(0, device);
  }

  // Frame `frame` of a `width` x `height` capture as GrabData delivers it,
  // turned and flipped as `o` says.
  static cv::Mat expectedFrame(const Orientation& o, int width, int height, uint64_t frame) {
    return deliveredStandInFrame(width, height, int64_t(frame), o);
  }

  // Devices the extension holds open, over all cameras.
  static int openDevices() { return countOf("ACameraDevice"); }
  // Nothing of a camera is held: no device, session or reader.
  static std::string held() { return ndkLiveObjects(); }

  // InitCam of `device` fails until clearFaults(device): the NDK answers
  // that the application may not use the camera.
  static void refuseOpen(int device) {
    EXPECT_EQ(velmora_ndk_inject_fault(id(device), VELMORA_NDK_FAULT_PERMISSION_DENIED, 0, 0), 0);
  }
  // The device goes away after `afterFrames` more frames, and stays away,
  // refusing to open, until clearFaults(device).
  static void loseDevice(int device, int afterFrames) {
    EXPECT_EQ(velmora_ndk_inject_fault(id(device), VELMORA_NDK_FAULT_DISCONNECT, afterFrames, 0),
              0);
    EXPECT_EQ(velmora_ndk_inject_fault(id(device), VELMORA_NDK_FAULT_CAMERA_DISABLED, 0, 0), 0);
  }
  // The next `frames` frames of `device` come without a picture.
  static void stall(int device, int frames) {
    EXPECT_EQ(velmora_ndk_inject_fault(id(device), VELMORA_NDK_FAULT_NO_BUFFER, 0, frames), 0);
  }
  // The stand-in clears every camera's faults at once; a suite has faults
  // on one camera at a time.
  static void clearFaults(int /*device*/) { velmora_ndk_clear_faults(); }

  // The level of InitCam's created event: the camera's YUV sizes.
  static std::string createdLevel(int device = 0) {
    return device == 0 ? "640x480,320x240,64x48,16x16" : "640x480,320x240,64x48";
  }

 private:
  // Long enough for a frame under an emulator; a camera that is gone makes
  // the test wait this long once per grab.
  static constexpr int kStepWait = 1000;

  static const char* id(int device) { return device == 0 ? "0" : "1"; }

  static int countOf(const std::string& kind) {
    const std::string text = ndkLiveObjects();
    const size_t at = text.find(kind + " ");
    return at == std::string::npos || (at > 0 && text[at - 1] != '\n')
               ? 0
               : std::stoi(text.substr(at + kind.size() + 1));
  }
};

#else

class TestCamera {
 public:
  static constexpr int kDefaultWidth = VirtualCamera::kDefaultWidth;
  static constexpr int kDefaultHeight = VirtualCamera::kDefaultHeight;
  static constexpr const char* kName = "the virtual camera";

  // The virtual camera is preloaded by the test's environment, with as many
  // devices as the suite counts on (VELMORA_VCAM_DEVICES); a suite that
  // counts on none runs without it.
  static void setUp(int cameras) {
    if (cameras > 0) {
      ASSERT_TRUE(VirtualCamera::loaded()) << "the virtual camera is not preloaded";
      ASSERT_EQ(VirtualCameraControl().device_count(), cameras)
          << "the test's environment sets VELMORA_VCAM_DEVICES";
    }
  }
  static void tearDown() {}

  // The virtual camera serves a frame whenever one is read.
  static void frameReady() {}

  // OpenCV's capture drops the first frame of a stream: its k-th grab shows
  // frame k.
  static uint64_t frameOfGrab(uint64_t grabOfStream, int /*device*/ = 0) { return grabOfStream; }

  // The number of the frame a bitmap shows: the gradient pattern writes it
  // into every pixel's red byte (modulo 256).
  static uint64_t frameShown(const host::Bitmap& shown, int /*device*/) {
    return (shown.at(0, 0) >> 16) & 0xffu;
  }

  static cv::Mat expectedFrame(const Orientation& o, int width, int height, uint64_t frame) {
    return orientedPattern(o, width, height, frame);
  }

  // Devices the extension holds open, over all devices.
  static int openDevices() {
    int open = 0;
    for (int device = 0; device < VirtualCameraControl().device_count(); ++device) {
      open += VirtualCamera::openDescriptors(device);
    }
    return open;
  }
  static std::string held() {
    const int open = openDevices();
    return open == 0 ? "" : std::to_string(open) + " open descriptors of the virtual camera";
  }

  static void refuseOpen(int device) {
    VirtualCamera::injectFault(device, VELMORA_VCAM_FAULT_OPEN);
  }
  // The device disappears after `afterFrames` more frames and stays away
  // until clearFaults(device): its opens fail too.
  static void loseDevice(int device, int afterFrames) {
    VirtualCamera::injectFault(device, VELMORA_VCAM_FAULT_DISCONNECT, uint64_t(afterFrames));
  }
  // The stream stops until clearFaults(device): each grab waits
  // OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT and gets nothing.
  static void stall(int device, int /*frames*/) {
    VirtualCamera::injectFault(device, VELMORA_VCAM_FAULT_STALL);
  }
  static void clearFaults(int device) { VirtualCamera::clearFaults(device); }

  // V4L2 answers the preview-sizes property with a plain -1: no text.
  static std::string createdLevel(int /*device*/ = 0) { return contract::kLevelNoPreviewSizes; }
};

#endif

}  // namespace velmora::testing

#endif  // VELMORA_TESTS_SUPPORT_TEST_CAMERA_H_
