// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture on the NDK camera when the camera misbehaves or is used hard:
// a device lost while running, by a disconnect or an error, with an image
// still queued; a read before the first frame; releases while the NDK's
// threads are busy; a thousand opens.  Each case ends with the stand-in's
// misuse record empty and nothing of the NDK's left allocated (the
// fixture).  The faults every camera has (refused opens, a lost device, a
// stall) are in the camera suites, which run on this camera too.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ndk_capture_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Rounds of opening, reading, resizing and releasing with frames in flight.
constexpr int kRounds = 20;

const std::string kCreated = std::string(contract::kEventCreated) + "/";

class NdkFaultsTest : public NdkCaptureTest {
 protected:
  // Opens camera 0 at 176x144, mirrored, and checks that it delivers.
  void openDelivering() {
    initCam(0);
    ASSERT_TRUE(running());
    setCamInfo(176, 144, 0.0, 1, 0);
    stepFrames(1);
    ASSERT_TRUE(grab(176, 144));
  }
};

// ---- Opens that fail ------------------------------------------------------

// Refused opens (permission denied, in use, disabled) and indexes the
// camera list does not have are in camera_faults_test.cpp,
// camera_lifecycle_virtual_test.cpp and camera_lifecycle_test.cpp, which run
// on this camera too.

// ---- A device lost while running ------------------------------------------

struct LossCase {
  const char* name;
  int fault;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class NdkDeviceLostTest : public NdkFaultsTest, public ::testing::WithParamInterface<LossCase> {};

// After the device disconnects or reports an error, reads deliver nothing,
// without waiting, even for images it queued before; the camera stays
// running, as a capture does whose device is gone, until ReleaseCam or
// InitCam closes it, and the next InitCam opens it again.
TEST_P(NdkDeviceLostTest, ReadsDeliverNothingUntilTheNextOpen) {
  openDelivering();
  ASSERT_EQ(velmora_ndk_inject_fault("0", GetParam().fault, 2, 0), 0);
  stepFrames(1);
  EXPECT_TRUE(grab(176, 144));
  // This frame stays in the reader, unread, when the next one is the fault.
  stepFrames(1);
  velmora_ndk_step_frames(1, 200);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(grab(176, 144)) << "grab " << i;
  EXPECT_TRUE(running());

  // Settings reach a camera that is gone without harm.
  setCamInfo(320, 240, 1.0, 0, 1);
  call("SetCamWhiteBalance", {Value::integer(2)});
  EXPECT_FALSE(grab(240, 320));
  EXPECT_TRUE(running());

  initCam(0);
  ASSERT_TRUE(running());
  setCamInfo(176, 144, 0.0, 1, 0);
  stepFrames(1);
  ASSERT_TRUE(grab(176, 144));
  EXPECT_EQ(firstDifference(bitmap(), deliveredStandInFrame(176, 144, newestFrame(), {false, 1})),
            "");
  EXPECT_THAT(events(), ElementsAre(kCreated + "1280x720,640x480,320x240,176x144",
                                    kCreated + "1280x720,640x480,320x240,176x144"));
}

INSTANTIATE_TEST_SUITE_P(Faults, NdkDeviceLostTest,
                         ::testing::Values(LossCase{"Disconnected", VELMORA_NDK_FAULT_DISCONNECT},
                                           LossCase{"Error", VELMORA_NDK_FAULT_ERROR}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Frames without images ------------------------------------------------

// Frames that complete without an image for a while are in
// camera_faults_test.cpp (a stall), which runs on this camera too.

// A camera that has not made its first frame yet: the read gives up, the
// next one gets the frame.
TEST_F(NdkFaultsTest, AReadBeforeTheFirstFrameGivesUpAndTheNextGetsIt) {
  initCam(0);
  EXPECT_FALSE(grab(640, 480));
  stepFrames(1);
  EXPECT_TRUE(grab(640, 480));
  EXPECT_FALSE(grab(640, 480)) << "the same frame delivered twice";
}

// ---- Hard use -------------------------------------------------------------

// The camera makes large frames at 240 a second, each taking a while to draw,
// and onClosed comes on the NDK's own thread once the frames in flight are
// done: size changes and releases meet frames being drawn and callbacks
// queued, and must neither delete a reader a frame is still going into nor
// leave anything behind.
TEST_F(NdkFaultsTest, ReleasesWhileCallbacksAreInFlight) {
  velmora_ndk_set_manual_frames(0);
  ASSERT_EQ(velmora_ndk_set_frame_rate(240), 0);
  velmora_ndk_set_closed_callback_thread(VELMORA_NDK_CLOSED_ON_LOOPER);
  for (int i = 0; i < kRounds; ++i) {
    SCOPED_TRACE("round " + std::to_string(i));
    initCam(0);
    ASSERT_TRUE(running());
    setCamInfo(1280, 720, 0.0, 1, 0);
    EXPECT_TRUE(grab(1280, 720));
    // Right after a read the next frame has not started; from round to
    // round the changes land later into the 4 ms between frames, on a frame
    // being drawn.
    const auto intoTheFrame = std::chrono::microseconds(500 * (i % 9));
    std::this_thread::sleep_for(intoTheFrame);
    setCamInfo(320, 240, 0.0, 1, 0);
    call("SetCamWhiteBalance", {Value::integer(2)});
    EXPECT_TRUE(grab(320, 240));
    std::this_thread::sleep_for(intoTheFrame);
    setCamInfo(1280, 720, 0.0, 1, 0);
    std::this_thread::sleep_for(intoTheFrame);
    releaseCam();
    ASSERT_EQ(ndkMisuse(), "");
  }
  EXPECT_EQ(ndkLiveObjects(), "");
}

TEST_F(NdkFaultsTest, OpensAndClosesAThousandTimes) {
  for (int i = 0; i < 1000; ++i) {
    initCam(0);
    ASSERT_TRUE(running()) << "open " << i;
    if (i % 100 == 0) {
      stepFrames(1);
      ASSERT_TRUE(grab(640, 480)) << "open " << i;
    }
    releaseCam();
    ASSERT_FALSE(running());
  }
  EXPECT_EQ(ndkLiveObjects(), "");
  EXPECT_EQ(host::pumpEvents(), 1000u);
}

}  // namespace
}  // namespace velmora::testing
