// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Which capture backend opens the camera.  Through OpenCV, the platform's own
// (V4L2 on the desktop), and an index in the hundreds still names a backend
// to OpenCV.  In a build with the NDK camera the extension's capture is a
// backend of its own, and an index is only a position in the NDK's camera
// list.
#include <cstdint>
#include <cstdio>

#include "alloc_faults/alloc_faults.h"

#if defined(VELMORA_NDK_CAMERA)
#include "ndk_camera/stand_in_control.h"
#include "tests/support/ndk_capture_fixture.h"
#else
#include "tests/support/extension_fixture.h"
#include "tests/support/virtual_camera.h"
#endif

namespace velmora::testing {
namespace {

#if defined(VELMORA_NDK_CAMERA)

// The stand-in's cameras "0" and "1" (kStandInCameras); the fixture checks
// at the end that the NDK's objects were all given back.
using CameraBackendTest = NdkCaptureTest;

TEST_F(CameraBackendTest, OpensTheIdAtTheIndexInTheNdkList) {
  initCam(1);
  ASSERT_TRUE(running());
  stepFrames(1);
  EXPECT_EQ(velmora_ndk_frames_produced("0"), 0u);
  EXPECT_EQ(velmora_ndk_frames_produced("1"), 1u);
}

TEST_F(CameraBackendTest, AnIndexInTheHundredsIsOnlyAnIndex) {
  initCam(200);  // OpenCV's V4L2 camera 0
  EXPECT_FALSE(running());
  EXPECT_EQ(ndkLiveObjects(), "");
  EXPECT_EQ(events(), std::vector<std::string>{std::string(contract::kEventError) + "/" +
                                               contract::kLevelError});
}

#else

class CameraBackendTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VirtualCamera::loaded()) << "the virtual camera is not preloaded";
    ExtensionTest::SetUp();
  }
};

// The two cases below are about OpenCV's choice among its own backends; the
// NDK capture has no other backend to choose.
TEST_F(CameraBackendTest, OpensThroughV4l2) {
  initCam(0);
  ASSERT_TRUE(running());
  EXPECT_EQ(camera().getBackendName(), "V4L2");
  EXPECT_EQ(VirtualCamera::openDescriptors(0), 1);
}

TEST_F(CameraBackendTest, AnIndexInTheHundredsNamesTheBackend) {
  initCam(cv::CAP_V4L2 + 0);
  ASSERT_TRUE(running()) << "index 200 is V4L2's camera 0";
  EXPECT_EQ(camera().getBackendName(), "V4L2");
  EXPECT_EQ(VirtualCamera::openDescriptors(0), 1);
}

#endif

// Probing every backend for a camera that is not there cost thousands of
// allocations (8,365 with Debian's OpenCV, gphoto2's libusb scan among them);
// asking V4L2 alone costs a few dozen at most, and the NDK capture reads the
// NDK's camera list and nothing else.
TEST_F(CameraBackendTest, AFailedOpenAsksNoOtherBackend) {
  host::setExtensionCodeHooks({&alloc_faults::enterCounted, &alloc_faults::leaveCounted});
  initCam(7);  // OpenCV's one-time set-up of its backends happens here
  alloc_faults::arm(0);
  initCam(7);
  const uint64_t allocations = alloc_faults::disarm();
  host::setExtensionCodeHooks({});
  EXPECT_FALSE(running());
  EXPECT_LT(allocations, 200u);
  std::printf("a failed open: %llu allocations\n", static_cast<unsigned long long>(allocations));
}

}  // namespace
}  // namespace velmora::testing
