// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The extension with the capture on the NDK camera, through its five
// functions, against the NDK camera's stand-in: the pixels of every YUV
// layout, padded or not, turned and flipped; the sizes; white balance; the
// preview-sizes text.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ndk_capture_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kWidth = 176;
constexpr int kHeight = 144;

// ---- Pixels ---------------------------------------------------------------

struct PixelCase {
  int layout;
  const char* layoutName;
  int rowPadding;
  Orientation orientation;
};

std::string caseName(const PixelCase& c) {
  const Orientation& o = c.orientation;
  return std::string(c.layoutName) + "_Padding" + std::to_string(c.rowPadding) +
         (o.rotate ? "_Turned" : "_Upright") + "_Flip" +
         (o.flip < 0 ? "Minus1" : std::to_string(o.flip));
}

void PrintTo(const PixelCase& c, std::ostream* out) { *out << caseName(c); }

std::vector<PixelCase> pixelCases() {
  const struct {
    int layout;
    const char* name;
  } layouts[] = {{VELMORA_NDK_LAYOUT_NV21, "NV21"},
                 {VELMORA_NDK_LAYOUT_NV12, "NV12"},
                 {VELMORA_NDK_LAYOUT_I420, "I420"}};
  std::vector<PixelCase> cases;
  for (const auto& layout : layouts) {
    // 13 bytes: rows that start at odd addresses and end mid-word.
    for (int padding : {0, 13}) {
      for (bool rotate : {false, true}) {
        for (int32_t flip : {0, 1, -1}) {
          cases.push_back({layout.layout, layout.name, padding, {rotate, flip}});
        }
      }
    }
  }
  return cases;
}

class NdkPixelTest : public NdkCaptureTest, public ::testing::WithParamInterface<PixelCase> {};

// Each frame reaches the bitmap as the reference conversion of the
// stand-in's planes, turned and flipped by the plain OpenCV sequence.
TEST_P(NdkPixelTest, EveryPixelIsTheReferenceConversionOfTheCamerasPlanes) {
  const PixelCase c = GetParam();
  const Orientation& o = c.orientation;
  ASSERT_EQ(velmora_ndk_set_layout(c.layout, c.rowPadding), 0);
  initCam(0);
  ASSERT_TRUE(running());
  setCamInfo(kWidth, kHeight, o.rotate ? 1.0 : 0.0, o.flip, 0);
  const int width = o.rotate ? kHeight : kWidth;
  const int height = o.rotate ? kWidth : kHeight;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("grab " + std::to_string(i));
    stepFrames(1);
    ASSERT_TRUE(grab(width, height));
    EXPECT_EQ(firstDifference(bitmap(), deliveredStandInFrame(kWidth, kHeight, newestFrame(), o)),
              "");
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NdkPixelTest, ::testing::ValuesIn(pixelCases()),
                         [](const auto& test) { return caseName(test.param); });

// The colours themselves: full-range BT.601 (the JFIF equations), each
// channel within 1 of the rounded formula, on every pixel of a mirrored
// frame (every flip code flips; mirroring keeps the rows in place).
TEST_F(NdkCaptureTest, ColoursAreFullRangeBt601) {
  ASSERT_EQ(velmora_ndk_set_layout(VELMORA_NDK_LAYOUT_NV21, 0), 0);
  initCam(0);
  setCamInfo(kWidth, kHeight, 0.0, 1, 0);
  stepFrames(1);
  ASSERT_TRUE(grab(kWidth, kHeight));
  const int64_t n = newestFrame();
  const int chromaWidth = (kWidth + 1) / 2;
  std::vector<uint8_t> y(kWidth * kHeight);
  std::vector<uint8_t> u(chromaWidth * ((kHeight + 1) / 2));
  std::vector<uint8_t> v(u.size());
  velmora_ndk_pattern(kWidth, kHeight, n, y.data(), kWidth, u.data(), v.data(), chromaWidth, 1);
  int worst = 0;
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      const double luma = y[row * kWidth + column];
      const double cb = u[(row / 2) * chromaWidth + column / 2] - 128.0;
      const double cr = v[(row / 2) * chromaWidth + column / 2] - 128.0;
      const double bgr[3] = {luma + 1.772 * cb, luma - 0.344136 * cb - 0.714136 * cr,
                             luma + 1.402 * cr};
      // Mirrored: column j of the bitmap shows column width - 1 - j.
      const uint32_t word = bitmap().at(uint32_t(kWidth - 1 - column), uint32_t(row));
      for (int channel = 0; channel < 3; ++channel) {
        const int expected = int(std::lround(std::min(255.0, std::max(0.0, bgr[channel]))));
        const int actual = int((word >> (8 * channel)) & 0xffu);
        worst = std::max(worst, std::abs(actual - expected));
      }
    }
  }
  EXPECT_LE(worst, 1);
}

// The frame buffer keeps its memory from frame to frame of one size:
// upright in one place, turned alternating between the two halves of one
// allocation.
TEST_F(NdkCaptureTest, FramesOfOneSizeLandInTheSameMemory) {
  initCam(0);
  for (bool rotate : {false, true}) {
    setCamInfo(kWidth, kHeight, rotate ? 1.0 : 0.0, 1, 0);
    std::set<const uint8_t*> places;
    for (int i = 0; i < 6; ++i) {
      stepFrames(1);
      ASSERT_TRUE(grab(rotate ? kHeight : kWidth, rotate ? kWidth : kHeight));
      if (i >= 2) places.insert(frameBuffer().data);
    }
    EXPECT_EQ(places.size(), rotate ? 2u : 1u) << (rotate ? "turned" : "upright");
  }
}

// ---- Sizes ----------------------------------------------------------------

// Camera "0" streams 1280x720, 640x480, 320x240 and 176x144 as YUV; its
// sensor's 2592x1944 is a JPEG output and a YUV input only.
struct SizeCase {
  const char* name;
  int32_t width, height;  // asked for with SetCamInfo; 0 x 0: not asked
  int deliveredWidth, deliveredHeight;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class NdkSizeTest : public NdkCaptureTest, public ::testing::WithParamInterface<SizeCase> {};

// The size goes to the running camera by restarting its session, not by
// opening the device again: the device cannot be opened again here.
TEST_P(NdkSizeTest, FramesComeAtTheExactOrNearestOfferedSize) {
  const SizeCase c = GetParam();
  initCam(0);
  ASSERT_TRUE(running());
  ASSERT_EQ(velmora_ndk_inject_fault("0", VELMORA_NDK_FAULT_PERMISSION_DENIED, 0, 0), 0);
  // Mirrored when asked, else upside down as the flip code 0 leaves it.
  const bool asked = c.width != 0 || c.height != 0;
  const Orientation o{false, asked ? 1 : 0};
  if (asked) setCamInfo(c.width, c.height, 0.0, o.flip, 0);
  stepFrames(1);
  if (c.width > 0 && c.height > 0 && c.width <= 4096 && c.height <= 4096 &&
      (c.width != c.deliveredWidth || c.height != c.deliveredHeight)) {
    EXPECT_FALSE(grab(c.width, c.height)) << "filled a bitmap of the size asked for";
    stepFrames(1);
  }
  ASSERT_TRUE(grab(c.deliveredWidth, c.deliveredHeight));
  EXPECT_EQ(firstDifference(bitmap(), deliveredStandInFrame(c.deliveredWidth, c.deliveredHeight,
                                                            newestFrame(), o)),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, NdkSizeTest,
    ::testing::Values(SizeCase{"NotAskedFor", 0, 0, 640, 480},
                      SizeCase{"Exact", 320, 240, 320, 240},
                      SizeCase{"ExactLargest", 1280, 720, 1280, 720},
                      SizeCase{"ExactSmallest", 176, 144, 176, 144},
                      // |Δw| + |Δh|: 320x240 is 20 + 40 away, 176x144 124 + 56.
                      SizeCase{"NearestBelow", 300, 200, 320, 240},
                      // 640x480 is 160 + 120 away, 1280x720 480 + 120.
                      SizeCase{"NearestBetween", 800, 600, 640, 480},
                      // Both 320 + 120 away: the larger wins.
                      SizeCase{"TieGoesToTheLarger", 960, 600, 1280, 720},
                      // Only a JPEG output and a YUV input have the sensor's size.
                      SizeCase{"TheSensorsSizeIsNoYuvOutput", 2592, 1944, 1280, 720},
                      SizeCase{"Huge", 2147483647, 2147483647, 1280, 720},
                      SizeCase{"OnePixel", 1, 1, 176, 144},
                      SizeCase{"ZeroWidthChangesNothing", 0, 144, 640, 480},
                      SizeCase{"NegativeHeightChangesNothing", 176, -144, 640, 480}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- White balance --------------------------------------------------------

// Each mode 0 to 7 reaching the repeating request is in
// capture_settings_test.cpp, which runs on this camera too.

// Camera "1" has AUTO, DAYLIGHT and CLOUDY_DAYLIGHT only (script modes 0, 2
// and 1): the others submit nothing, and the camera keeps its mode.
TEST_F(NdkCaptureTest, AModeTheCameraDoesNotListIsRefused) {
  initCam(1);
  call("SetCamWhiteBalance", {Value::integer(2)});
  const size_t accepted = ndkSubmissions().size();
  for (int mode : {3, 4, 5, 6, 7}) call("SetCamWhiteBalance", {Value::integer(mode)});
  std::vector<velmora_ndk_submission> submissions = ndkSubmissions();
  ASSERT_EQ(submissions.size(), accepted);
  EXPECT_EQ(submissions.back().awb_mode, ACAMERA_CONTROL_AWB_MODE_DAYLIGHT);

  call("SetCamWhiteBalance", {Value::integer(1)});
  submissions = ndkSubmissions();
  ASSERT_EQ(submissions.size(), accepted + 1);
  EXPECT_EQ(submissions.back().awb_mode, ACAMERA_CONTROL_AWB_MODE_CLOUDY_DAYLIGHT);
}

TEST_F(NdkCaptureTest, TheModeSurvivesASizeChange) {
  initCam(0);
  call("SetCamWhiteBalance", {Value::integer(4)});
  const size_t before = ndkSubmissions().size();
  setCamInfo(320, 240, 0.0, 1, 0);
  const std::vector<velmora_ndk_submission> submissions = ndkSubmissions();
  ASSERT_GT(submissions.size(), before) << "the new session got no repeating request";
  EXPECT_EQ(submissions.back().repeating, 1);
  EXPECT_EQ(submissions.back().awb_mode, ACAMERA_CONTROL_AWB_MODE_INCANDESCENT);
  EXPECT_EQ(submissions.back().control_mode, ACAMERA_CONTROL_MODE_AUTO);
  stepFrames(1);
  EXPECT_TRUE(grab(320, 240));
}

// ---- Preview sizes --------------------------------------------------------

// The level of InitCam's event is the text property 1025 points at: the YUV
// output sizes, each once, largest first, whatever order the camera lists.
TEST_F(NdkCaptureTest, TheEventCarriesTheYuvOutputSizesLargestFirst) {
  velmora_ndk_reset();
  ASSERT_EQ(velmora_ndk_set_cameras("yuv=320x240,1280x720,320x240,640x480,176x144:sensor=4000x3000/"
                                    "facing=front:yuv=640x480"),
            0);
  initCam(0);
  initCam(1);
  EXPECT_THAT(events(), ElementsAre(std::string(contract::kEventCreated) +
                                        "/1280x720,640x480,320x240,176x144",
                                    std::string(contract::kEventCreated) + "/640x480"));
}

}  // namespace
}  // namespace velmora::testing
