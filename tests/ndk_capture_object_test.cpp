// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture object on the NDK camera on its own, as the extension's
// lifecycle and settings drive it: the properties it answers, the size
// applied as a pair, the preview sizes' pointer; and the rule that picks
// the nearest offered size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "camera/ndk/frame_sizes.h"
#include "camera/ndk/ndk_capture.h"
#include "camera/preview_sizes.h"
#include "ndk_camera/stand_in_control.h"

namespace velmora::camera {
namespace {

TEST(NearestFrameSizeTest, ExactElseTheLeastSumOfDifferencesElseTheLarger) {
  const std::vector<cv::Size> offered = {{1920, 1080}, {1280, 720}, {640, 480}, {480, 640}};
  struct Case {
    cv::Size wanted;
    cv::Size chosen;
  };
  const Case cases[] = {
      {{640, 480}, {640, 480}},
      {{480, 640}, {480, 640}},  // the portrait size, not its landscape twin
      {{1280, 700}, {1280, 720}},
      {{1600, 900}, {1920, 1080}},  // 320 + 180 against 320 + 180: the larger
      {{560, 560}, {640, 480}},     // 80 + 80 either way, same area: the wider
      {{1, 1}, {640, 480}},
      {{100000, 100000}, {1920, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearestFrameSize(offered, c.wanted), c.chosen) << c.wanted;
  }
  EXPECT_EQ(nearestFrameSize({}, {640, 480}), cv::Size());
}

TEST(NearestFrameSizeTest, TheTextListsEachSizeOnceLargestFirst) {
  EXPECT_EQ(sizesText(largestFirst({{320, 240}, {1280, 720}, {320, 240}, {480, 640}, {640, 480}})),
            "1280x720,640x480,480x640,320x240");
  EXPECT_EQ(sizesText({}), "");
}

class NdkCaptureObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora_ndk_reset();
    ASSERT_EQ(velmora_ndk_set_cameras("yuv=1280x720,640x480,320x240:awb=1,5"), 0);
    ASSERT_EQ(velmora_ndk_set_frame_rate(0), 0);
  }
  void TearDown() override {
    capture.release();
    EXPECT_EQ(velmora_ndk_misuse_count(), 0);
    EXPECT_EQ(velmora_ndk_live_object_count(), 0);
  }

  NdkCapture capture;
};

TEST_F(NdkCaptureObjectTest, AClosedCaptureAnswersZeroAndTakesNothing) {
  EXPECT_FALSE(capture.isOpened());
  for (int property : {3, 4, 1025, 8003}) EXPECT_EQ(capture.get(property), 0.0) << property;
  EXPECT_FALSE(capture.set(3, 320));
  EXPECT_FALSE(capture.set(8003, 0));
  cv::Mat image(2, 2, CV_8UC3);
  EXPECT_FALSE(capture.read(image));
  EXPECT_TRUE(image.empty()) << "a failed read empties the image, as OpenCV's does";
}

// Width and height apply together, so that the stream restarts once, and
// the properties answer the size being delivered.
TEST_F(NdkCaptureObjectTest, TheSizeAppliesWhenBothSidesAreSetAndGetAnswersTheDeliveredSize) {
  ASSERT_TRUE(capture.open(0));
  EXPECT_EQ(capture.get(3), 640.0);
  EXPECT_EQ(capture.get(4), 480.0);
  EXPECT_TRUE(capture.set(3, 300));
  EXPECT_EQ(capture.get(3), 640.0) << "applied before the height came";
  EXPECT_TRUE(capture.set(4, 250));
  EXPECT_EQ(capture.get(3), 320.0);
  EXPECT_EQ(capture.get(4), 240.0);
  cv::Mat image;
  ASSERT_TRUE(capture.read(image));
  EXPECT_EQ(image.size(), cv::Size(320, 240));
  EXPECT_EQ(image.type(), CV_8UC3);

  // A side below one pixel refuses the pair; the next pair applies.
  EXPECT_FALSE(capture.set(3, 0));
  EXPECT_FALSE(capture.set(4, 720));
  EXPECT_EQ(capture.get(3), 320.0);
  EXPECT_TRUE(capture.set(3, 1280));
  EXPECT_TRUE(capture.set(4, 720));
  EXPECT_EQ(capture.get(3), 1280.0);
  EXPECT_EQ(capture.get(4), 720.0);
}

TEST_F(NdkCaptureObjectTest, WhiteBalanceTakesTheListedModesOnly) {
  ASSERT_TRUE(capture.open(0));
  EXPECT_TRUE(capture.set(8003, 0));   // AUTO
  EXPECT_TRUE(capture.set(8003, 2));   // DAYLIGHT
  EXPECT_FALSE(capture.set(8003, 1));  // CLOUDY_DAYLIGHT: not listed
  for (double notAMode : {-1.0, 8.0, 0.5, std::nan("")}) {
    EXPECT_FALSE(capture.set(8003, notAMode)) << notAMode;
  }
}

// 1025 carries the text's address in the double as the extension's reader
// takes it on this target; the text lives until the next open or release.
TEST_F(NdkCaptureObjectTest, ThePreviewSizesPointerReadsBackAsTheText) {
  ASSERT_TRUE(capture.open(0));
  const double answer = capture.get(1025);
  const auto* text = reinterpret_cast<const char*>(
      static_cast<uintptr_t>(previewSizesAddress(answer, sizeof(void*) * 8)));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "1280x720,640x480,320x240");
  EXPECT_EQ(previewSizesText(answer), text);
  capture.release();
  EXPECT_EQ(capture.get(1025), 0.0);
}

}  // namespace
}  // namespace velmora::camera
