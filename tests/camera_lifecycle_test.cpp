// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Opening and closing the camera on a machine where the index cannot be
// opened, and the state the library starts in.  The success path runs on the
// build's camera (camera_lifecycle_virtual_test.cpp).
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/camera_suite_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A camera index that no machine running the tests has.
constexpr int32_t kMissingCamera = -7;

// The extension's lines among what stderr received (OpenCV writes its own).
std::vector<std::string> logLines(const std::string& stderrText) {
  std::vector<std::string> lines;
  std::istringstream in(stderrText);
  for (std::string line; std::getline(in, line);) {
    if (line.find(contract::kLogTag) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class CameraLifecycleTest : public CameraSuiteTest {
 protected:
  // No camera is needed: no index opens.
  CameraLifecycleTest() : CameraSuiteTest(0) {}

  std::vector<std::string> events(const host::Context& on) {
    std::vector<std::string> list;
    for (const auto& event : on.events()) list.push_back(event.code + "/" + event.level);
    return list;
  }
};

TEST_F(CameraLifecycleTest, StartsClosedWithZeroSettingsAndAnEmptyFrameBuffer) {
  EXPECT_FALSE(running());
  EXPECT_FALSE(rotation());
  EXPECT_FALSE(debugModel());
  EXPECT_EQ(flip(), 0);
  EXPECT_EQ(cameraWidth(), 0.0);
  EXPECT_EQ(cameraHeight(), 0.0);
  EXPECT_TRUE(frameBuffer().empty());
  EXPECT_EQ(frameBuffer().data, nullptr);
  EXPECT_FALSE(captureOpen());
}

TEST_F(CameraLifecycleTest, FailedOpenIsReportedAfterTheCallAndLogged) {
  host::Context& bystander = extension().createContext("camera");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(call("InitCam", {Value::integer(kMissingCamera)}), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_THAT(context().events(), IsEmpty()) << "delivered inside the call";
  EXPECT_EQ(host::pumpEvents(), 1u);
  EXPECT_THAT(events(context()),
              ElementsAre(std::string(contract::kEventError) + "/" + contract::kLevelError));
  EXPECT_THAT(bystander.events(), IsEmpty());

  EXPECT_THAT(logLines(log),
              ElementsAre(AllOf(HasSubstr(std::string(contract::kLogTag) + " I"),
                                HasSubstr("Error! cameraID=-7 cannt open device!!"))));
  EXPECT_FALSE(running());
  EXPECT_FALSE(captureOpen());
  EXPECT_THAT(operationNames(), ElementsAre("FREGetObjectAsInt32", "FREDispatchStatusEventAsync"));
}

#if !defined(VELMORA_NDK_CAMERA)
// OpenCV's capture in exception mode.  The NDK camera's capture reports a
// failed open as a status, not an exception (its refused opens are in
// camera_lifecycle_virtual_test.cpp and camera_faults_test.cpp).
//
// A capture that throws while opening is a camera that did not open: the
// camera logs what the capture threw, then the open's own line follows.
TEST_F(CameraLifecycleTest, AnOpenThatThrowsLogsWhatItThrewThenTheFailedOpen) {
  camera().setExceptionMode(true);
  ::testing::internal::CaptureStderr();
  initCam(kMissingCamera);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(logLines(log),
              ElementsAre(AllOf(HasSubstr(std::string(contract::kLogTag) + " E"),
                                HasSubstr("Opening the camera ended by an exception: OpenCV("),
                                HasSubstr("could not open camera -7")),
                          HasSubstr("Error! cameraID=-7 cannt open device!!")));
  EXPECT_EQ(host::pumpEvents(), 1u);
  EXPECT_THAT(events(context()),
              ElementsAre(std::string(contract::kEventError) + "/" + contract::kLevelError));
}

#endif

TEST_F(CameraLifecycleTest, ReleaseWithoutOpenOnlyClearsTheRecordedSize) {
  cameraWidth() = 320.0;
  cameraHeight() = 240.0;
  for (int i = 0; i < 2; ++i) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(call("ReleaseCam"), nullptr);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
    EXPECT_FALSE(running());
    EXPECT_TRUE(frameBuffer().empty());
    EXPECT_EQ(cameraWidth(), 0.0);
    EXPECT_EQ(cameraHeight(), 0.0);
  }
  EXPECT_EQ(host::pumpEvents(), 0u);
  EXPECT_THAT(operationNames(), IsEmpty());
}

TEST_F(CameraLifecycleTest, ReleaseFreesTheFrameBufferAfterAFailedOpen) {
  frameBuffer() = cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
  ::testing::internal::CaptureStderr();
  initCam(kMissingCamera);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(frameBuffer().rows, 4) << "a failed open keeps the last frame";
  releaseCam();
  EXPECT_TRUE(frameBuffer().empty());
  EXPECT_EQ(frameBuffer().data, nullptr);
}

}  // namespace
}  // namespace velmora::testing
