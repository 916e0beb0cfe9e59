// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture settings: the three switches SetCamInfo stores whatever the
// camera's state, the size it applies only to a running camera, and the
// white-balance modes SetCamWhiteBalance passes through.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>

#include "tests/support/camera_suite_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CaptureSettingsTest : public CameraSuiteTest {
 protected:
  void setRotationAndOverlay(double rotationArgument, int32_t overlayArgument) {
    call("SetCamInfo", {Value::integer(64), Value::integer(48), Value::number(rotationArgument),
                        Value::integer(7), Value::integer(overlayArgument)});
  }
  void openCamera() {
    initCam(0);
    host::pumpEvents();
    ASSERT_TRUE(running()) << TestCamera::kName << " did not open";
  }
};

TEST_F(CaptureSettingsTest, RotationSwitchIsAnOrderedComparisonWithZero) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double argument;
    bool on;
  };
  const Case cases[] = {{0.0, false},  {-0.0, false}, {-1.0, false}, {std::nan(""), false},
                        {-inf, false}, {0.5, true},   {inf, true},   {1e-300, true}};
  for (const Case& c : cases) {
    rotation() = !c.on;
    setRotationAndOverlay(c.argument, 0);
    EXPECT_EQ(rotation(), c.on) << c.argument;
  }
}

TEST_F(CaptureSettingsTest, OverlaySwitchIsOnForPositiveIntegersOnly) {
  struct Case {
    int32_t argument;
    bool on;
  };
  const Case cases[] = {{-5, false}, {0, false}, {INT32_MIN, false},
                        {1, true},   {7, true},  {INT32_MAX, true}};
  for (const Case& c : cases) {
    debugModel() = !c.on;
    setRotationAndOverlay(0.0, c.argument);
    EXPECT_EQ(debugModel(), c.on) << c.argument;
  }
}

TEST_F(CaptureSettingsTest, EveryCallRewritesAllThreeSwitches) {
  setCamInfo(64, 48, 1.0, -5, 1);
  EXPECT_TRUE(rotation());
  EXPECT_EQ(flip(), -5);
  EXPECT_TRUE(debugModel());
  setCamInfo(64, 48, 0.0, 0, 0);
  EXPECT_FALSE(rotation());
  EXPECT_EQ(flip(), 0);
  EXPECT_FALSE(debugModel());
  for (int32_t code : {INT32_MIN, -1, 0, 1, 2, INT32_MAX}) {
    setCamInfo(64, 48, 0.0, code, 0);
    EXPECT_EQ(flip(), code);
  }
}

TEST_F(CaptureSettingsTest, ConvertsTheFiveArgumentsInPositionOrder) {
  setCamInfo(64, 48, 1.0, 1, 1);
  ASSERT_EQ(host::operations().size(), 5u);
  const char* expected[] = {"FREGetObjectAsInt32", "FREGetObjectAsInt32", "FREGetObjectAsDouble",
                            "FREGetObjectAsInt32", "FREGetObjectAsInt32"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(host::operations()[i].operation, expected[i]);
    EXPECT_EQ(host::operations()[i].argument, i);
  }
}

TEST_F(CaptureSettingsTest, AnArgumentThatDoesNotConvertLeavesItsSettingAlone) {
  setCamInfo(64, 48, 1.0, -1, 1);
  call("SetCamInfo", {Value::integer(64), Value::integer(48), Value::string("on"), Value::null()});
  EXPECT_TRUE(rotation());
  EXPECT_EQ(flip(), -1);
  EXPECT_TRUE(debugModel()) << "a missing fifth argument is not read";
  EXPECT_EQ(host::operations().size(), 5u + 4u) << "no argument past the count is converted";
}

TEST_F(CaptureSettingsTest, WhileClosedTheSizeIsNeitherAppliedNorRecorded) {
  setCamInfo(320, 240, 0.0, 1, 0);
  EXPECT_EQ(cameraWidth(), 0.0);
  EXPECT_EQ(cameraHeight(), 0.0);
  openCamera();
  grabWith({});
  EXPECT_EQ(frameBuffer().cols, TestCamera::kDefaultWidth);
  EXPECT_EQ(frameBuffer().rows, TestCamera::kDefaultHeight);
}

TEST_F(CaptureSettingsTest, WhileRunningTheSizeIsAppliedAndRecorded) {
  openCamera();
  setCamInfo(320, 240, 0.0, 1, 0);
  EXPECT_EQ(cameraWidth(), 320.0);
  EXPECT_EQ(cameraHeight(), 240.0);
  grabWith({});
  EXPECT_EQ(frameBuffer().cols, 320);
  EXPECT_EQ(frameBuffer().rows, 240);

  // The device clamps what it cannot do; the request is recorded as made.
  setCamInfo(0, -5, 0.0, 1, 0);
  EXPECT_EQ(cameraWidth(), 0.0);
  EXPECT_EQ(cameraHeight(), -5.0);
}

TEST_F(CaptureSettingsTest, TheRecordedSizeOutlivesAReopenButTheDeviceGetsNoSize) {
  openCamera();
  setCamInfo(320, 240, 0.0, 1, 0);
  openCamera();
  EXPECT_EQ(cameraWidth(), 320.0);
  EXPECT_EQ(cameraHeight(), 240.0);
  grabWith({});
  EXPECT_EQ(frameBuffer().cols, TestCamera::kDefaultWidth);
  releaseCam();
  EXPECT_EQ(cameraWidth(), 0.0);
  EXPECT_EQ(cameraHeight(), 0.0);
}

// The modes that reach the camera, as the script numbers them.
class WhiteBalanceTest : public CaptureSettingsTest {
 protected:
  void setWhiteBalance(const Value& mode) { call("SetCamWhiteBalance", {mode}); }

#if defined(VELMORA_NDK_CAMERA)
  // Seen in the requests the NDK camera got: a mode is set on the preview
  // request, which goes again as the repeating request, the automatic
  // controls on.  The script's modes 0 to 7 are in OpenCV 2.4's order; the
  // AWB modes they are:
  static constexpr int kAwbModeOf[8] = {1, 6, 5, 3, 2, 8, 7, 4};

  void watchCamera() { seen_ = ndkSubmissions().size(); }

  // The modes of the requests submitted since the last look.
  std::vector<int> modesReceived() {
    const std::vector<velmora_ndk_submission> all = ndkSubmissions();
    std::vector<int> modes;
    for (size_t i = seen_; i < all.size(); ++i) {
      EXPECT_EQ(all[i].repeating, 1);
      EXPECT_EQ(all[i].camera, 0);
      EXPECT_EQ(all[i].control_mode, ACAMERA_CONTROL_MODE_AUTO);
      int mode = -1;
      for (int m = 0; m < 8; ++m) {
        if (kAwbModeOf[m] == all[i].awb_mode) mode = m;
      }
      EXPECT_NE(mode, -1) << "AWB mode " << all[i].awb_mode << " is none of the script's";
      modes.push_back(mode);
    }
    seen_ = all.size();
    return modes;
  }

 private:
  size_t seen_ = 0;
#else
  // Seen through OpenCV itself: in exception mode the V4L2 capture refuses
  // property 8003 with an error naming the value, which the error handler
  // records.
  static int recordError(int, const char*, const char* message, const char*, int, void* sink) {
    static_cast<std::vector<std::string>*>(sink)->push_back(message);
    return 0;
  }
  void SetUp() override {
    CaptureSettingsTest::SetUp();
    cv::redirectError(&WhiteBalanceTest::recordError, &errors_);
  }
  void TearDown() override {
    cv::redirectError(nullptr);
    CaptureSettingsTest::TearDown();
  }

  void watchCamera() {
    camera().setExceptionMode(true);
    errors_.clear();
  }

  // The values of the refusals recorded since the last look.
  std::vector<int> modesReceived() {
    static const std::string kRefused = "could not set prop 8003 = ";
    std::vector<int> modes;
    for (const std::string& error : errors_) {
      const size_t at = error.find(kRefused);
      if (at == std::string::npos) {
        ADD_FAILURE() << "another error: " << error;
        continue;
      }
      const std::string value = error.substr(at + kRefused.size());
      const int mode = std::stoi(value);
      EXPECT_EQ(value.rfind(std::to_string(mode) + ".000000", 0), 0u) << error;
      modes.push_back(mode);
    }
    errors_.clear();
    return modes;
  }

 private:
  std::vector<std::string> errors_;
#endif
};

// On the virtual camera every mode fails, and the failure goes no further.
TEST_F(WhiteBalanceTest, ModesZeroToSevenReachTheDeviceAndTheFailureIsDropped) {
  openCamera();
  watchCamera();
  for (int32_t mode = 0; mode <= 7; ++mode) {
    EXPECT_EQ(call("SetCamWhiteBalance", {Value::integer(mode)}), nullptr);
    EXPECT_THAT(modesReceived(), ElementsAre(mode));
  }
  EXPECT_TRUE(running());
}

TEST_F(WhiteBalanceTest, OtherModesMakeNoCall) {
  openCamera();
  watchCamera();
  for (int32_t mode : {8, -1, INT32_MIN, INT32_MAX}) setWhiteBalance(Value::integer(mode));
  setWhiteBalance(Value::string("auto"));
  call("SetCamWhiteBalance", {});
  EXPECT_THAT(modesReceived(), IsEmpty());
}

TEST_F(WhiteBalanceTest, WhileClosedTheModeIsNotEvenRead) {
  setWhiteBalance(Value::integer(3));
  EXPECT_THAT(host::operations(), IsEmpty());
  EXPECT_THAT(modesReceived(), IsEmpty());
}

}  // namespace
}  // namespace velmora::testing
