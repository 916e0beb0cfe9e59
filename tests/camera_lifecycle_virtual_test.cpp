// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Opening and closing a camera that opens: the virtual camera through
// OpenCV's own V4L2 capture, or the NDK camera's stand-in through the
// extension's capture on the NDK camera.  One camera: index 1 opens nothing.
#include "tests/support/camera_suite_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Events as "code/level".
const std::string kCreated =
    std::string(contract::kEventCreated) + "/" + TestCamera::createdLevel();
// Unlike kCreated, whose level comes from the camera in use, an error's level is a fixed contract
// constant, so both builds expect the same string.
const std::string kError = std::string(contract::kEventError) + "/" + contract::kLevelError;

class CameraLifecycleVirtualTest : public CameraSuiteTest {
 protected:
  // Flattens a context's events into "code/level" strings so a whole sequence can be matched in
  // order; events show up here only after host::pumpEvents.
  static std::vector<std::string> events(const host::Context& on) {
    std::vector<std::string> list;
    for (const auto& event : on.events()) list.push_back(event.code + "/" + event.level);
    return list;
  }

  // Whether GrabData through `through` filled a bitmap of `width` x `height`.
  static bool grabInto(host::Context& through, int width, int height) {
    TestCamera::frameReady();
    auto bitmap =
        std::make_shared<host::Bitmap>(host::BitmapSpec{uint32_t(width), uint32_t(height)});
    // Comparing snapshots taken before and after the call tells a filled bitmap from an untouched
    // one without knowing the frame's pixels, so a refused or empty grab returns false.
    const std::vector<uint32_t> before = bitmap->snapshot();
    through.call("GrabData", {Value::bitmap(bitmap)});
    return bitmap->snapshot() != before;
  }
};

// The level is the camera's preview sizes where it has them: none from
// V4L2, the YUV output sizes from the NDK camera.
TEST_F(CameraLifecycleVirtualTest, OpenIsReportedAfterTheCallWithoutPreviewSizes) {
  // InitCam returns null here, so the open shows only through running, captureOpen, the open
  // device count and the event queued for later.
  EXPECT_EQ(call("InitCam", {Value::integer(0)}), nullptr);
  EXPECT_TRUE(running());
  EXPECT_TRUE(captureOpen());
  EXPECT_EQ(TestCamera::openDevices(), 1);
  EXPECT_THAT(context().events(), IsEmpty()) << "delivered inside the call";
  EXPECT_EQ(host::pumpEvents(), 1u);
  EXPECT_THAT(events(context()), ElementsAre(kCreated));
}

TEST_F(CameraLifecycleVirtualTest, OpeningTheSameIndexAgainReopensAndReportsAgain) {
  initCam(0);
  // The second InitCam on the same index releases the first capture before reopening, which keeps
  // openDevices at 1 while each open queues its own created event.
  initCam(0);
  host::pumpEvents();
  EXPECT_THAT(events(context()), ElementsAre(kCreated, kCreated));
  EXPECT_TRUE(running());
  EXPECT_EQ(TestCamera::openDevices(), 1) << "the first opening was not released";
}

TEST_F(CameraLifecycleVirtualTest, AFailedOpenClosesTheEarlierCameraAndKeepsTheLastFrame) {
  initCam(0);
  ASSERT_TRUE(grabInto(context(), TestCamera::kDefaultWidth, TestCamera::kDefaultHeight));
  ASSERT_EQ(frameBuffer().cols, TestCamera::kDefaultWidth);
  // clone makes a deep copy, so the later comparison checks the pixels the failed open left
  // behind, not a header sharing them.
  const cv::Mat lastFrame = frameBuffer().clone();

  ::testing::internal::CaptureStderr();
  initCam(1);  // the camera has one device
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(running());
  EXPECT_FALSE(captureOpen());
  EXPECT_EQ(TestCamera::held(), "");
  EXPECT_THAT(log, HasSubstr("Error! cameraID=1 cannt open device!!"));
  host::pumpEvents();
  EXPECT_THAT(events(context()), ElementsAre(kCreated, kError));
  ASSERT_EQ(frameBuffer().size(), lastFrame.size());
  // A NORM_INF distance of 0 means every element of the two frames is equal.
  EXPECT_EQ(cv::norm(frameBuffer(), lastFrame, cv::NORM_INF), 0.0);

  // Release empties the buffer that the failed open kept.
  releaseCam();
  EXPECT_TRUE(frameBuffer().empty());
}

TEST_F(CameraLifecycleVirtualTest, AnIndexThatDoesNotConvertOpensTheFirstCamera) {
  // A string, null and a fractional number do not convert to an integer, yet each still opens the
  // first camera.
  for (const Value& index : {Value::string("two"), Value::null(), Value::number(0.5)}) {
    call("InitCam", {index});
    EXPECT_TRUE(running());
  }
  // A call with no argument opens too, which makes four created events in all with the three
  // above.
  call("InitCam", {});
  EXPECT_TRUE(running());
  host::pumpEvents();
  EXPECT_EQ(context().events().size(), 4u);
  for (const auto& event : context().events()) EXPECT_EQ(event.code, contract::kEventCreated);
}

TEST_F(CameraLifecycleVirtualTest, SwitchesSurviveReleaseAndReopen) {
  initCam(0);
  // The switches are stored apart from the capture: release and reopen keep rotation, flip and
  // overlay, while the recorded size goes back to 0.
  setCamInfo(64, 48, 1.0, -3, 1);
  releaseCam();
  EXPECT_TRUE(rotation());
  EXPECT_EQ(flip(), -3);
  EXPECT_TRUE(debugModel());
  initCam(0);
  EXPECT_TRUE(rotation());
  EXPECT_EQ(flip(), -3);
  EXPECT_TRUE(debugModel());
  EXPECT_EQ(cameraWidth(), 0.0);
  EXPECT_EQ(cameraHeight(), 0.0);
}

TEST_F(CameraLifecycleVirtualTest, ContextsShareOneCameraAndEachGetsItsOwnEvents) {
  host::Context& other = extension().createContext("camera");
  initCam(0);
  host::pumpEvents();
  EXPECT_THAT(events(context()), ElementsAre(kCreated));
  EXPECT_THAT(events(other), IsEmpty());

  // The camera is shared, so a grab through a context that never called InitCam still fills the
  // bitmap.
  EXPECT_TRUE(grabInto(other, TestCamera::kDefaultWidth, TestCamera::kDefaultHeight))
      << "grabbing through the other context";

  other.call("InitCam", {Value::integer(0)});
  host::pumpEvents();
  EXPECT_THAT(events(other), ElementsAre(kCreated));
  // The reopen through other reported only to other; context still holds just its first event.
  EXPECT_EQ(context().events().size(), 1u);

  extension().disposeContext(other);
  EXPECT_TRUE(running()) << "disposing of a context leaves the camera open";
  releaseCam();
  EXPECT_FALSE(running());
  EXPECT_EQ(TestCamera::held(), "");
}

TEST_F(CameraLifecycleVirtualTest, ADeviceThatRefusesToOpenIsReported) {
  // The refusal stays until clearFaults, so the same index opens on the next try and the events
  // arrive as error, then created.
  TestCamera::refuseOpen(0);
  ::testing::internal::CaptureStderr();
  initCam(0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cameraID=0 cannt open"));
  EXPECT_FALSE(running());
  TestCamera::clearFaults(0);
  initCam(0);
  EXPECT_TRUE(running());
  host::pumpEvents();
  EXPECT_THAT(events(context()), ElementsAre(kError, kCreated));
}

TEST_F(CameraLifecycleVirtualTest, UnloadingWithTheCameraOpenReleasesTheDevice) {
  initCam(0);
  EXPECT_EQ(TestCamera::openDevices(), 1);
  // Unloading with the camera open must release the device, leaving nothing held.
  unload();
  EXPECT_EQ(TestCamera::held(), "");
}

}  // namespace
}  // namespace velmora::testing
