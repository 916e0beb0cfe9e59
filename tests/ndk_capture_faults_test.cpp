// The capture on the NDK camera when the camera misbehaves or is used hard:
// opens that fail, a device lost while running, frames that stop for a
// while, releases while the NDK's threads are busy, a thousand opens.  Each
// case ends with the stand-in's misuse record empty and nothing of the
// NDK's left allocated (the fixture).
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ndk_capture_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Rounds of opening, reading, resizing and releasing with frames in flight.
constexpr int kRounds = 20;

const std::string kCreated = std::string(contract::kEventCreated) + "/";
const std::string kError = std::string(contract::kEventError) + "/" + contract::kLevelError;

// The extension's lines among what stderr received.
std::vector<std::string> logLines(const std::string& stderrText) {
  std::vector<std::string> lines;
  std::istringstream in(stderrText);
  for (std::string line; std::getline(in, line);) {
    if (line.find(contract::kLogTag) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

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

struct OpenFault {
  const char* name;
  int fault;  // 0: none, the index is out of range
  int32_t index;
};

void PrintTo(const OpenFault& f, std::ostream* out) { *out << f.name; }

class NdkRefusedOpenTest : public NdkFaultsTest, public ::testing::WithParamInterface<OpenFault> {};

// A failed open gives the error event and the log line, and nothing else:
// the camera that ran before is closed, nothing of the failed one is held,
// and once the fault is gone the same index opens.
TEST_P(NdkRefusedOpenTest, GivesTheErrorEventAndLogLineOnly) {
  const OpenFault f = GetParam();
  if (f.fault != 0) {
    ASSERT_EQ(velmora_ndk_inject_fault("1", f.fault, 0, 0), 0);
  }
  initCam(0);
  ASSERT_TRUE(running());

  ::testing::internal::CaptureStderr();
  initCam(f.index);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(running());
  EXPECT_THAT(logLines(log), ElementsAre(HasSubstr("Error! cameraID=" + std::to_string(f.index) +
                                                   " cannt open device!!")));
  EXPECT_EQ(ndkLiveObjects(), "") << "the failed open, or the camera before it, left these";
  EXPECT_FALSE(grab(640, 480));

  velmora_ndk_clear_faults();
  if (f.fault != 0) {
    initCam(f.index);
    EXPECT_TRUE(running());
    stepFrames(1);
    EXPECT_TRUE(grab(640, 480));
    EXPECT_THAT(events(), ElementsAre(kCreated + "1280x720,640x480,320x240,176x144", kError,
                                      kCreated + "640x480,320x240"));
  } else {
    EXPECT_THAT(events(), ElementsAre(kCreated + "1280x720,640x480,320x240,176x144", kError));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NdkRefusedOpenTest,
    ::testing::Values(OpenFault{"PermissionDenied", VELMORA_NDK_FAULT_PERMISSION_DENIED, 1},
                      OpenFault{"InUse", VELMORA_NDK_FAULT_CAMERA_IN_USE, 1},
                      OpenFault{"Disabled", VELMORA_NDK_FAULT_CAMERA_DISABLED, 1},
                      OpenFault{"IndexPastTheList", 0, 2}, OpenFault{"NegativeIndex", 0, -1}),
    [](const auto& test) { return std::string(test.param.name); });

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

// Frames complete without an image for a while: those reads give up after
// their bounded wait, and frames resume without a new open.
TEST_F(NdkFaultsTest, FramesWithoutImagesLeaveBitmapsUntouchedUntilImagesReturn) {
  openDelivering();
  ASSERT_EQ(velmora_ndk_inject_fault("0", VELMORA_NDK_FAULT_NO_BUFFER, 1, 2), 0);
  stepFrames(1);
  EXPECT_TRUE(grab(176, 144));
  for (int i = 0; i < 2; ++i) {
    stepFrames(1);
    EXPECT_FALSE(grab(176, 144)) << "frame without an image " << i;
  }
  EXPECT_TRUE(running());
  stepFrames(1);
  ASSERT_TRUE(grab(176, 144));
  EXPECT_EQ(firstDifference(bitmap(), deliveredStandInFrame(176, 144, newestFrame(), {false, 1})),
            "");
}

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
