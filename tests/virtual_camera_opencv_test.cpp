// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// OpenCV's own, unmodified V4L2 capture running on the virtual camera:
// bit-exact frames, size changes, release and reopen, a second user, YUYV,
// and the faults as OpenCV meets them.
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "tests/support/expected_frames.h"
#include "tests/support/virtual_camera_fixture.h"

namespace velmora::testing {
namespace {

// Runs OpenCV's own V4L2 capture against the virtual camera, using the shared VirtualCameraTest
// fixture whose vcam member counts frames, descriptors and requests, reports the last format set
// and injects faults. Each test opens a cv::VideoCapture, reads through the read helper and
// compares frames with same_pixels against the gradient frames built in expected_frames.h. OpenCV
// discards the first frame after STREAMON, so its k-th read is compared with gradient frame k and
// the device's frame counters run one ahead of the reads. Parameterised suites vary the API passed
// to OpenCV, the requested size and whether a first capture is already streaming.
// kOpenCvDefaultSize is the size OpenCV sets when the caller sets none.
const cv::Size kOpenCvDefaultSize(640, 480);

class VirtualCameraOpenCvTest : public VirtualCameraTest {
 protected:
  // Records a failed read without ending the test; the returned Mat is then empty, so the caller's
  // comparison fails as well.
  static cv::Mat read(cv::VideoCapture& capture) {
    cv::Mat frame;
    EXPECT_TRUE(capture.read(frame));
    return frame;
  }
};

// The parameter is the API preference handed to the VideoCapture constructor.
class VirtualCameraOpenCvApiTest : public VirtualCameraOpenCvTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(VirtualCameraOpenCvApiTest, ReadsBitExactGradientFrames) {
  cv::VideoCapture capture(0, GetParam());
  ASSERT_TRUE(capture.isOpened());
  // With CAP_ANY this also checks that OpenCV's search over backends settled on V4L2.
  EXPECT_EQ(capture.getBackendName(), "V4L2");
  // OpenCV drops frame 0 when it starts the stream: its k-th read shows k.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(same_pixels(read(capture), gradient_bgr_frame(kOpenCvDefaultSize, k)))
        << "read " << k;
  }
}

// Names each instance after its API so the two runs can be told apart in the output.
INSTANTIATE_TEST_SUITE_P(Apis, VirtualCameraOpenCvApiTest,
                         ::testing::Values(cv::CAP_V4L2, cv::CAP_ANY), [](const auto& test) {
                           return test.param == cv::CAP_V4L2 ? "V4l2" : "Any";
                         });

// One size request: requested is what OpenCV is told to set, delivered is what the device adjusts
// it to and what reads must then show.
struct SizeCase {
  const char* name;
  cv::Size requested;
  cv::Size delivered;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class VirtualCameraOpenCvSizeTest : public VirtualCameraOpenCvTest,
                                    public ::testing::WithParamInterface<SizeCase> {};

TEST_P(VirtualCameraOpenCvSizeTest, SettingTheSizeRestartsTheStreamAtTheDeviceSize) {
  const SizeCase& c = GetParam();
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  // One read first, so the size change below happens on a running stream and forces OpenCV to
  // restart it.
  read(capture);
  EXPECT_TRUE(capture.set(cv::CAP_PROP_FRAME_WIDTH, c.requested.width));
  EXPECT_TRUE(capture.set(cv::CAP_PROP_FRAME_HEIGHT, c.requested.height));
  // OpenCV reports the device's adjusted size, e.g. 16x16 after asking for 8x4.
  EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), c.delivered.width);
  EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_HEIGHT), c.delivered.height);
  for (int k = 1; k <= 2; ++k) {
    // The restarted stream counts from frame 0 again, so once OpenCV drops that frame the reads
    // show frames 1 and 2 at the delivered size.
    EXPECT_TRUE(same_pixels(read(capture), gradient_bgr_frame(c.delivered, k))) << "read " << k;
  }
  std::uint32_t width = 0, height = 0, fourcc = 0;
  // The device's own record of the last format set confirms that OpenCV's request reached it, as
  // BGR24 at the delivered size.
  ASSERT_EQ(vcam.last_format(0, &width, &height, &fourcc), 0);
  EXPECT_EQ(cv::Size(width, height), c.delivered);
  EXPECT_EQ(fourcc, std::uint32_t{V4L2_PIX_FMT_BGR24});
}

INSTANTIATE_TEST_SUITE_P(Sizes, VirtualCameraOpenCvSizeTest,
                         ::testing::Values(SizeCase{"Smaller", {320, 240}, {320, 240}},
                                           SizeCase{"OddWidth", {641, 479}, {641, 479}},
                                           SizeCase{"BelowMinimum", {8, 4}, {16, 16}},
                                           SizeCase{"AboveMaximum", {5000, 3000}, {3840, 2160}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(VirtualCameraOpenCvTest, TakesTheSizeASmallerSensorAdjustsTo) {
  // Caps the largest size device 0 accepts, so OpenCV's 640x480 request at open is lowered to
  // 320x240.
  ASSERT_EQ(vcam.limit_size(0, 320, 240), 0);
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), 320);
  EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_HEIGHT), 240);
  EXPECT_TRUE(same_pixels(read(capture), gradient_bgr_frame({320, 240}, 1)));
}

TEST_F(VirtualCameraOpenCvTest, CannotOpenAnIndexWithoutADevice) {
  // Only V4L2 is asked, then every backend (GStreamer first, which fails
  // here for want of a V4L2 source element).
  for (int api : {int{cv::CAP_V4L2}, int{cv::CAP_ANY}}) {
    // Device 1 does not exist here, since the fixture's default setup has a single device.
    cv::VideoCapture capture(1, api);
    EXPECT_FALSE(capture.isOpened()) << "api " << api;
  }
}

TEST_F(VirtualCameraOpenCvTest, ReleasesTheDeviceAndOpensItAgain) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  read(capture);
  read(capture);
  capture.release();
  // Release closes the descriptor; three frames were served: the one OpenCV dropped and the two
  // reads.
  EXPECT_EQ(vcam.open_descriptors(0), 0);
  EXPECT_EQ(vcam.frames_served(0), 3u);

  ASSERT_TRUE(capture.open(0, cv::CAP_V4L2));
  EXPECT_TRUE(same_pixels(read(capture), gradient_bgr_frame(kOpenCvDefaultSize, 1)))
      << "a new stream starts again from frame 0";
  // Five in all: the earlier three, the new stream's dropped frame 0 and this read.
  EXPECT_EQ(vcam.frames_served(0), 5u);
}

class VirtualCameraOpenCvSecondUserTest : public VirtualCameraOpenCvTest,
                                          public ::testing::WithParamInterface<bool> {};

TEST_P(VirtualCameraOpenCvSecondUserTest, SecondCaptureOfABusyCameraFails) {
  // True makes the first capture read once so it is streaming; false leaves it opened only.
  const bool first_is_streaming = GetParam();
  cv::VideoCapture first(0, cv::CAP_V4L2);
  ASSERT_TRUE(first.isOpened());
  if (first_is_streaming) read(first);

  // Refused at open() while streaming, and at S_FMT while the first holds
  // buffers: either way OpenCV gives up on EBUSY.
  cv::VideoCapture second(0, cv::CAP_V4L2);
  EXPECT_FALSE(second.isOpened());
  // The first capture continues its own numbering: frame 2 if it had already read once, otherwise
  // frame 1.
  EXPECT_TRUE(
      same_pixels(read(first), gradient_bgr_frame(kOpenCvDefaultSize, first_is_streaming ? 2 : 1)))
      << "the first capture is undisturbed";

  first.release();
  // Once the first capture has released the device, the second may open it.
  EXPECT_TRUE(second.open(0, cv::CAP_V4L2));
}

INSTANTIATE_TEST_SUITE_P(FirstCapture, VirtualCameraOpenCvSecondUserTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Streaming" : "Opened"; });

TEST_F(VirtualCameraOpenCvTest, ReadFailsWithoutCrashingWhenTheDeviceDisappears) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  // Frame 0 (dropped by OpenCV) and two reads, then the device is gone.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_DISCONNECT, 3), 0);
  // These two reads take the second and third frames; the next dequeue hits the disconnect.
  read(capture);
  read(capture);
  cv::Mat frame;
  EXPECT_FALSE(capture.read(frame));
  // A second failing read checks that OpenCV keeps failing cleanly rather than crashing.
  EXPECT_FALSE(capture.read(frame));
  capture.release();

  ASSERT_EQ(vcam.clear_faults(0), 0);
  // Clearing the fault brings the device back, and the new stream starts again from frame 0.
  ASSERT_TRUE(capture.open(0, cv::CAP_V4L2));
  EXPECT_TRUE(same_pixels(read(capture), gradient_bgr_frame(kOpenCvDefaultSize, 1)));
}

TEST_F(VirtualCameraOpenCvTest, ReadFailsWhenNoFrameComesWithinTheSelectTimeout) {
  // OpenCV reads how long to wait for a frame (10 s by default) when it
  // first has to wait, which nothing earlier in this process did.
  ASSERT_EQ(setenv("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT", "1", 1), 0);
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  // The stall stops frames after two: the dropped frame 0 and the first read; the second read then
  // waits the 1 s timeout and fails.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_STALL, 2), 0);
  read(capture);
  cv::Mat frame;
  EXPECT_FALSE(capture.read(frame));
  EXPECT_EQ(vcam.frames_served(0), 2u);
}

TEST_F(VirtualCameraOpenCvTest, OpenFailsWhileTheOpenFaultIsSet) {
  // The open fault takes no count; it holds until cleared.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_OPEN, 0), 0);
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  EXPECT_FALSE(capture.isOpened());
  ASSERT_EQ(vcam.clear_faults(0), 0);
  EXPECT_TRUE(capture.open(0, cv::CAP_V4L2));
}

TEST_F(VirtualCameraOpenCvTest, DeliversYuyvConvertedAndRaw) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  const int yuyv = cv::VideoWriter::fourcc('Y', 'U', 'Y', 'V');
  // Setting the FOURCC makes OpenCV set the device format to YUYV, which last_format then reports.
  ASSERT_TRUE(capture.set(cv::CAP_PROP_FOURCC, yuyv));
  EXPECT_EQ(static_cast<int>(capture.get(cv::CAP_PROP_FOURCC)), yuyv);
  std::uint32_t fourcc = 0;
  ASSERT_EQ(vcam.last_format(0, nullptr, nullptr, &fourcc), 0);
  EXPECT_EQ(fourcc, std::uint32_t{V4L2_PIX_FMT_YUYV});

  cv::Mat converted;
  // By default OpenCV converts YUYV to BGR, so the expected frame is the device's YUYV gradient
  // frame 1 run through the same conversion.
  cv::cvtColor(gradient_yuyv_frame(kOpenCvDefaultSize, 1), converted, cv::COLOR_YUV2BGR_YUYV);
  EXPECT_TRUE(same_pixels(read(capture), converted));

  // Turning off conversion makes the next read, frame 2, return the YUYV bytes unchanged.
  ASSERT_TRUE(capture.set(cv::CAP_PROP_CONVERT_RGB, 0));
  const cv::Mat raw = read(capture);
  EXPECT_TRUE(same_pixels(raw, gradient_yuyv_frame(kOpenCvDefaultSize, 2)))
      << "without conversion OpenCV hands over the buffer's bytes, two per pixel";
}

TEST_F(VirtualCameraOpenCvTest, FrameRateRoundTripsThroughTheDevice) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  // The device's default rate is 30 frames per second; a rate set through OpenCV is read back from
  // the device.
  EXPECT_EQ(capture.get(cv::CAP_PROP_FPS), 30);
  EXPECT_TRUE(capture.set(cv::CAP_PROP_FPS, 15));
  EXPECT_EQ(capture.get(cv::CAP_PROP_FPS), 15);
}

TEST_F(VirtualCameraOpenCvTest, ControlInterfaceCountsWhatOpenCvAsked) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  for (int k = 0; k < 3; ++k) read(capture);
  EXPECT_EQ(vcam.frames_served(0), 4u) << "three reads and the frame OpenCV drops";
  // One DQBUF per frame served, including the one OpenCV drops.
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_DQBUF), 4u);
  // OpenCV queries the capabilities once per open, and starts the stream once for all the reads.
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_QUERYCAP), 1u);
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_STREAMON), 1u);
  EXPECT_EQ(vcam.open_descriptors(0), 1);
}

}  // namespace
}  // namespace velmora::testing
