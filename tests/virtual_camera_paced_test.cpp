// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The virtual camera paced at 4 frames per second and drawing its demo
// pattern: frames become ready at their time and the descriptor with them,
// and the demo shows its bars and frame number.
#include <poll.h>
#include <stdlib.h>
#include <sys/select.h>

#include <opencv2/videoio.hpp>

#include "tests/support/virtual_camera_fixture.h"

namespace velmora::testing {
namespace {

// Runs the virtual camera paced at kFps frames per second and drawing its demo pattern, both set
// in the environment before the first device call, and checks frame timing, descriptor readiness
// and the pattern's content. Raw tests use RawStream and select_readable from the fixture, OpenCV
// tests a cv::VideoCapture; DemoFrame reads BGR24 pixels from either through a pointer, row stride
// and size, and decodes the frame number from the bar code and the square's position. Frames are
// kPeriodUs apart, and timestamps are checked against multiples of it.
constexpr std::uint32_t kFps = 4;
// One frame period: 1000000 / 4 = 250000 microseconds.
constexpr std::int64_t kPeriodUs = 1000000 / kFps;

// Put in the environment before the first device call reads it; see
// virtual_camera_configured_test.cpp.
class Settings : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("VELMORA_VCAM_FPS", "4", 1);
    setenv("VELMORA_VCAM_PATTERN", "demo", 1);
  }
};
::testing::Environment* const kSettings = ::testing::AddGlobalTestEnvironment(new Settings);

// Channels held as int so that gtest prints numbers and comparisons with literal colours are
// plain.
struct Bgr {
  int b, g, r;
  bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
void PrintTo(const Bgr& p, std::ostream* os) {
  *os << "(" << p.b << ", " << p.g << ", " << p.r << ")";
}

// Reads a BGR24 frame laid out as the demo pattern's description in
// virtual_camera/README.md says.
class DemoFrame {
 public:
  // Holds only a pointer into the caller's frame memory, which must stay mapped while the
  // DemoFrame is used; stride is the row length in bytes, including padding.
  DemoFrame(const std::uint8_t* data, std::uint32_t width, std::uint32_t height,
            std::uint32_t stride)
      : data_(data), width_(width), height_(height), stride_(stride) {}

  // Three bytes per pixel in blue, green, red order; rows are reached through the stride so
  // padding is skipped.
  Bgr at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = data_ + y * stride_ + x * 3;
    return {p[0], p[1], p[2]};
  }

  // The 16-cell bar code on the right half of the text strip.
  std::uint32_t bar_code() const {
    // For 640x480: band_end = 360, strip = 120, text_height = 90, y = 360 + 15 + 45 = 420, left =
    // 320, cell = 20, so cells are sampled at x = 330, 350, ..., 630, first cell as the most
    // significant bit and green above 128 read as 1.
    const std::uint32_t band_end = height_ * 6 / 8;
    const std::uint32_t strip = height_ - band_end;
    const std::uint32_t text_height = strip * 3 / 4;
    const std::uint32_t y = band_end + (strip - text_height) / 2 + text_height / 2;
    const std::uint32_t left = width_ / 2;
    const std::uint32_t cell = (width_ - left) / 16;
    std::uint32_t code = 0;
    for (std::uint32_t bit = 0; bit < 16; ++bit) {
      code = code << 1 | (at(left + bit * cell + cell / 2, y).g > 128 ? 1 : 0);
    }
    return code;
  }

  // Left edge of the white square in the band under the bars.
  std::uint32_t square_left() const {
    // For a height of 480 the scan row is y = 330; width_ comes back when no white pixel is found
    // on that row.
    const std::uint32_t y = height_ * 11 / 16;
    for (std::uint32_t x = 0; x < width_; ++x) {
      if (at(x, y) == Bgr{255, 255, 255}) return x;
    }
    return width_;
  }

 private:
  const std::uint8_t* data_;
  std::uint32_t width_, height_, stride_;
};

// Joins seconds and microseconds into one count so timestamps can be subtracted.
std::int64_t microseconds(const timeval& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec;
}

using VirtualCameraPacedTest = VirtualCameraTest;

// Asks for 30 frames per second, yet the paced device answers with its own rate of 4.
TEST_F(VirtualCameraPacedTest, ReportsItsOwnFrameRateWhateverIsAsked) {
  const int fd = open("/dev/video0", O_RDWR);
  ASSERT_GE(fd, 0);
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parm.parm.capture.timeperframe = {1, 30};
  ASSERT_EQ(v4l2_call(fd, VIDIOC_S_PARM, &parm), 0);
  EXPECT_EQ(parm.parm.capture.timeperframe.numerator, 1u);
  EXPECT_EQ(parm.parm.capture.timeperframe.denominator, kFps);
  close(fd);
}

TEST_F(VirtualCameraPacedTest, FrameBecomesReadyAndTheDescriptorReadableAtItsTime) {
  RawStream stream(0, 640, 480, V4L2_PIX_FMT_BGR24);
  ASSERT_TRUE(stream.ok());
  v4l2_buffer first;
  ASSERT_EQ(stream.dequeue(first), 0) << "frame 0 is ready at STREAMON";
  EXPECT_EQ(first.sequence, 0u);

  v4l2_buffer next;
  // Unpaced frames would be ready at once; here the dequeue returns EAGAIN rather than waiting out
  // the 250 ms.
  EXPECT_EQ(stream.dequeue(next), EAGAIN) << "frame 1 is a quarter second away";
  // A zero timeout only checks the current state, which is still not readable.
  EXPECT_FALSE(select_readable(stream.fd(), 0));
  // 5000 ms is ample for a 250 ms period; readability means a frame can now be dequeued.
  ASSERT_TRUE(select_readable(stream.fd(), 5000));
  ASSERT_EQ(stream.dequeue(next), 0);
  // At least 1, since more than one period may have passed before the wait returned.
  EXPECT_GE(next.sequence, 1u);
  // Each frame is stamped with its own time on the device's clock.
  EXPECT_NEAR(microseconds(next.timestamp) - microseconds(first.timestamp),
              next.sequence * kPeriodUs, 1);
}

TEST_F(VirtualCameraPacedTest, OpenCvWaitsForEachFrameInTurn) {
  cv::VideoCapture capture(0, cv::CAP_V4L2);
  ASSERT_TRUE(capture.isOpened());
  // Each read's decoded number must exceed the last, showing OpenCV got a newer frame every time.
  std::uint32_t previous = 0;
  for (int k = 1; k <= 3; ++k) {
    cv::Mat frame;
    ASSERT_TRUE(capture.read(frame)) << "read " << k;
    ASSERT_EQ(frame.type(), CV_8UC3);
    const std::uint32_t number =
        DemoFrame(frame.data, frame.cols, frame.rows, frame.step).bar_code();
    EXPECT_GT(number, previous) << "read " << k;
    previous = number;
  }
}

TEST_F(VirtualCameraPacedTest, DemoShowsColourBarsAMovingSquareAndTheFrameNumber) {
  RawStream stream(0, 640, 480, V4L2_PIX_FMT_BGR24);
  ASSERT_TRUE(stream.ok());
  v4l2_buffer buffer;
  ASSERT_EQ(stream.dequeue(buffer), 0);
  const DemoFrame frame0(stream.data(buffer), 640, 480, stream.format().bytesperline);
  // The eight bars in order, each 640 / 8 = 80 pixels wide; row 10 is sampled at each bar's
  // centre, x = 40, 120, ..., 600.
  const Bgr bars[] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                      {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  for (std::uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(frame0.at(i * 80 + 40, 10), bars[i]) << "bar " << i;
  }
  // Frame 0 carries the number 0 and the square at the left edge.
  EXPECT_EQ(frame0.bar_code(), 0u);
  EXPECT_EQ(frame0.square_left(), 0u);
  // Hands the buffer back so a later frame has a buffer to fill.
  ASSERT_EQ(stream.requeue(buffer), 0);

  ASSERT_TRUE(select_readable(stream.fd(), 5000));
  ASSERT_EQ(stream.dequeue(buffer), 0);
  const DemoFrame later(stream.data(buffer), 640, 480, stream.format().bytesperline);
  // A later frame's bar code matches the sequence number the device gave it, and its square has
  // moved right.
  EXPECT_EQ(later.bar_code(), buffer.sequence);
  EXPECT_GT(later.square_left(), 0u) << "frame " << buffer.sequence;
}

TEST_F(VirtualCameraPacedTest, DemoInYuyvUsesLimitedRangeBt601) {
  RawStream stream(0, 640, 480, V4L2_PIX_FMT_YUYV);
  ASSERT_TRUE(stream.ok());
  v4l2_buffer buffer;
  ASSERT_EQ(stream.dequeue(buffer), 0);
  const std::uint8_t* white = stream.data(buffer);
  // Byte 0 is the first pixel's luma, bytes 1 and 3 the pair's two chroma samples; limited range
  // puts white at 235 and no colour at 128.
  EXPECT_EQ(white[0], 235) << "white's luma";
  EXPECT_EQ(white[1], 128) << "no chroma";
  EXPECT_EQ(white[3], 128);
  // 639 * 2 is the offset of the last pixel in row 0, which lies in the black bar, whose
  // limited-range luma is 16.
  const std::uint8_t* black = white + 639 * 2;
  EXPECT_EQ(black[0], 16) << "black's luma";
}

}  // namespace
}  // namespace velmora::testing
