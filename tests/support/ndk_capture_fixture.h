// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The extension built with the NDK capture, loaded through the desktop host
// against the NDK camera's stand-in, one case at a time.  Each case starts
// from the stand-in's settings for it (cameras, layout, frames made only when
// the test steps them) and ends, after the library is unloaded, with the
// stand-in's misuse record empty and nothing of the NDK's left allocated.
#ifndef VELMORA_TESTS_SUPPORT_NDK_CAPTURE_FIXTURE_H_
#define VELMORA_TESTS_SUPPORT_NDK_CAPTURE_FIXTURE_H_

#include <camera/NdkCameraMetadataTags.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "frames/delivery_settings.h"
#include "frames/kernels/yuv_row_kernels.h"
#include "frames/reference_delivery.h"
#include "ndk_camera/stand_in_control.h"
#include "test_support/stand_in_view.h"
#include "tests/support/extension_fixture.h"
#include "tests/support/oriented_pattern.h"

namespace velmora::testing {

// Camera "0": YUV outputs at four sizes, every white-balance mode.  Camera
// "1": the front camera's three white-balance modes only.
constexpr char kStandInCameras[] =
    "facing=back:yuv=1280x720,640x480,320x240,176x144:sensor=2592x1944:awb=0,1,2,3,4,5,6,7,8/"
    "facing=front:yuv=640x480,320x240:awb=1,5,6";

using test_support::standInFrame;
using test_support::standInText;

inline std::string ndkMisuse() { return standInText(velmora_ndk_misuse_text); }
inline std::string ndkLiveObjects() { return standInText(velmora_ndk_live_object_text); }

inline std::vector<velmora_ndk_submission> ndkSubmissions() {
  std::vector<velmora_ndk_submission> all(static_cast<size_t>(velmora_ndk_submission_count()));
  for (size_t i = 0; i < all.size(); ++i) velmora_ndk_get_submission(int(i), &all[i]);
  return all;
}

// The same frame as GrabData should deliver it, turned and flipped as `o`
// says, through the plain OpenCV sequence.
inline cv::Mat deliveredStandInFrame(int width, int height, int64_t frame, const Orientation& o) {
  cv::Mat expected = standInFrame(width, height, frame);
  orientAndDrawReference(expected, DeliverySettings{o.rotate, o.flip, false});
  return expected;
}

class NdkCaptureTest : public ExtensionTest {
 protected:
  void SetUp() override {
    velmora_ndk_reset();
    ASSERT_EQ(velmora_ndk_set_cameras(kStandInCameras), 0);
    velmora_ndk_set_manual_frames(1);
    ExtensionTest::SetUp();
  }

  void TearDown() override {
    ExtensionTest::TearDown();
    unload();
    EXPECT_EQ(ndkMisuse(), "");
    EXPECT_EQ(ndkLiveObjects(), "") << "left allocated by the capture";
  }

  // Lets the open camera make `frames` frames and waits until they are made.
  static void stepFrames(int frames) {
    ASSERT_EQ(velmora_ndk_step_frames(frames, 5000), frames) << "the stand-in made too few frames";
  }

  // The number of the newest frame camera `id` has made.
  static int64_t newestFrame(const char* id = "0") {
    return static_cast<int64_t>(velmora_ndk_frames_produced(id)) - 1;
  }

  // Calls GrabData with a bitmap of `width` x `height` (rows padded); true
  // when the bitmap was filled, and then it holds the frame buffer's frame.
  bool grab(int width, int height) {
    host::BitmapSpec spec{uint32_t(width), uint32_t(height), uint32_t(width) + 3};
    bitmap_ = std::make_shared<host::Bitmap>(spec);
    const std::vector<uint32_t> before = bitmap_->snapshot();
    EXPECT_EQ(call("GrabData", {Value::bitmap(bitmap_)}), nullptr);
    if (bitmap_->snapshot() == before) return false;
    EXPECT_EQ(firstDifference(*bitmap_, frameBuffer()), "") << "not the frame buffer's frame";
    return true;
  }

  const host::Bitmap& bitmap() const { return *bitmap_; }

  std::vector<std::string> events() {
    host::pumpEvents();
    std::vector<std::string> list;
    for (const auto& event : context().events()) list.push_back(event.code + "/" + event.level);
    return list;
  }

 private:
  std::shared_ptr<host::Bitmap> bitmap_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTS_SUPPORT_NDK_CAPTURE_FIXTURE_H_
