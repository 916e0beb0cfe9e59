// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The virtual camera as a V4L2 device, driven by plain system calls: its
// answers to each request, its buffers and stream, the readiness of its
// descriptor, and its faults.
#include <poll.h>
#include <sys/select.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/virtual_camera_fixture.h"
#include "virtual_camera/test_pattern.h"

// The C library's fortified open() entry points, which no header declares
// unless _FORTIFY_SOURCE is on.
extern "C" int __open_2(const char* path, int flags);
extern "C" int __open64_2(const char* path, int flags);
extern "C" int __openat_2(int dirfd, const char* path, int flags);
extern "C" int __openat64_2(int dirfd, const char* path, int flags);

namespace velmora::testing {
namespace {

// Short names for the two pixel formats the device offers and the buffer type it serves.
constexpr std::uint32_t kBgr = V4L2_PIX_FMT_BGR24;
constexpr std::uint32_t kYuyv = V4L2_PIX_FMT_YUYV;
constexpr std::uint32_t kCapture = V4L2_BUF_TYPE_VIDEO_CAPTURE;

// An open descriptor, closed at the end of the test.
class OpenDevice {
 public:
  // Non-blocking by default, so a dequeue with no frame returns at once; errno is captured at
  // once, and error() is 0 when the open succeeded.
  explicit OpenDevice(int index = 0, int flags = O_RDWR | O_NONBLOCK)
      : fd_(open(device_path(index).c_str(), flags)), error_(fd_ < 0 ? errno : 0) {}
  ~OpenDevice() {
    if (fd_ >= 0) close(fd_);
  }
  // Not copyable, so the descriptor is closed exactly once, by the destructor.
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  // Returns v4l2_call's result, which the tests compare with 0 or with an errno value such as
  // EINVAL.
  int call(unsigned long request, void* arg) const { return v4l2_call(fd_, request, arg); }

  // Also serves VIDIOC_TRY_FMT through request; the call's failure is recorded without ending the
  // test, and the format as adjusted by the device is returned.
  v4l2_pix_format set_format(std::uint32_t width, std::uint32_t height, std::uint32_t fourcc,
                             unsigned long request = VIDIOC_S_FMT) const {
    v4l2_format format{};
    format.type = kCapture;
    format.fmt.pix.width = width;
    format.fmt.pix.height = height;
    format.fmt.pix.pixelformat = fourcc;
    EXPECT_EQ(call(request, &format), 0);
    return format.fmt.pix;
  }
  v4l2_pix_format get_format() const {
    v4l2_format format{};
    format.type = kCapture;
    EXPECT_EQ(call(VIDIOC_G_FMT, &format), 0);
    return format.fmt.pix;
  }
  // MMAP is the default memory type; the device refuses USERPTR with EINVAL.
  int request_buffers(std::uint32_t count, std::uint32_t memory = V4L2_MEMORY_MMAP) const {
    v4l2_requestbuffers request{};
    request.count = count;
    request.type = kCapture;
    request.memory = memory;
    return call(VIDIOC_REQBUFS, &request);
  }
  // The buffer description comes from RawStream::describe, so it matches what the raw stream
  // queues.
  int queue(std::uint32_t index) const {
    v4l2_buffer buffer = RawStream::describe(index);
    return call(VIDIOC_QBUF, &buffer);
  }
  int stream_on() const {
    int type = kCapture;
    return call(VIDIOC_STREAMON, &type);
  }

 private:
  int fd_;
  int error_;
};

// True only when poll reports the descriptor ready for reading within the timeout; the tests use
// it beside the fixture's select_readable so both calls are covered.
bool readable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, timeout_ms) == 1 && (entry.revents & POLLIN) != 0;
}

// Checks every byte of a dequeued frame against the pattern's definition.
::testing::AssertionResult shows_gradient(const std::uint8_t* data, const v4l2_pix_format& format,
                                          std::uint64_t frame) {
  // Rows start bytesperline apart so padding is skipped; YUYV takes 2 bytes per pixel (luma, then
  // that pixel's chroma sample), BGR 3; the first wrong byte ends the check with its frame,
  // coordinates, byte and both values.
  for (std::uint32_t y = 0; y < format.height; ++y) {
    const std::uint8_t* row = data + y * format.bytesperline;
    for (std::uint32_t x = 0; x < format.width; ++x) {
      std::uint8_t expected[3];
      std::uint32_t size = 3;
      if (format.pixelformat == kYuyv) {
        const auto p = vcam::test_pattern::gradient_yuyv(x, y, frame);
        expected[0] = p.luma;
        expected[1] = p.chroma;
        size = 2;
      } else {
        const auto p = vcam::test_pattern::gradient_bgr(x, y, frame);
        expected[0] = p.b;
        expected[1] = p.g;
        expected[2] = p.r;
      }
      for (std::uint32_t c = 0; c < size; ++c) {
        if (row[x * size + c] != expected[c]) {
          return ::testing::AssertionFailure()
                 << "frame " << frame << " pixel (" << x << ", " << y << ") byte " << c << " is "
                 << int{row[x * size + c]} << ", expected " << int{expected[c]};
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

using VirtualCameraDeviceTest = VirtualCameraTest;

TEST_F(VirtualCameraDeviceTest, DescribesItselfAsAStreamingCaptureDevice) {
  OpenDevice device;
  ASSERT_GE(device.fd(), 0) << strerror(device.error());
  v4l2_capability cap{};
  ASSERT_EQ(device.call(VIDIOC_QUERYCAP, &cap), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(cap.driver), "velmora_vcam");
  EXPECT_EQ(cap.device_caps, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING);
  // The overall capabilities must be the device's own plus the DEVICE_CAPS bit.
  EXPECT_EQ(cap.capabilities, cap.device_caps | V4L2_CAP_DEVICE_CAPS);
}

TEST_F(VirtualCameraDeviceTest, EnumeratesBgrThenYuyv) {
  OpenDevice device;
  std::vector<std::uint32_t> formats;
  v4l2_fmtdesc desc{};
  desc.type = kCapture;
  // Indices rise from 0 until the device answers with an error, collecting each format it
  // describes.
  while (device.call(VIDIOC_ENUM_FMT, &desc) == 0) {
    formats.push_back(desc.pixelformat);
    desc.index++;
    desc.type = kCapture;
  }
  EXPECT_EQ(formats, (std::vector<std::uint32_t>{kBgr, kYuyv}));
  desc = v4l2_fmtdesc{};
  desc.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  // The output buffer type has no formats and is refused.
  EXPECT_EQ(device.call(VIDIOC_ENUM_FMT, &desc), EINVAL);
}

struct FormatCase {
  const char* name;
  std::uint32_t width, height, fourcc;
  std::uint32_t expected_width, expected_height, expected_fourcc;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class VirtualCameraFormatTest : public VirtualCameraTest,
                                public ::testing::WithParamInterface<FormatCase> {};

TEST_P(VirtualCameraFormatTest, AdjustsTheRequestAsADriverWould) {
  const FormatCase& c = GetParam();
  OpenDevice device;
  // Rows are padded to 4 bytes (see frame_format.h).
  const std::uint32_t bytes_per_line =
      (c.expected_width * (c.expected_fourcc == kYuyv ? 2 : 3) + 3) / 4 * 4;

  // TRY_FMT, S_FMT and a later G_FMT must all report the same adjusted format.
  const v4l2_pix_format tried = device.set_format(c.width, c.height, c.fourcc, VIDIOC_TRY_FMT);
  const v4l2_pix_format set = device.set_format(c.width, c.height, c.fourcc);
  for (const v4l2_pix_format& answer : {tried, set, device.get_format()}) {
    EXPECT_EQ(answer.width, c.expected_width);
    EXPECT_EQ(answer.height, c.expected_height);
    EXPECT_EQ(answer.pixelformat, c.expected_fourcc);
    EXPECT_EQ(answer.field, std::uint32_t{V4L2_FIELD_NONE});
    EXPECT_EQ(answer.bytesperline, bytes_per_line);
    EXPECT_EQ(answer.sizeimage, bytes_per_line * c.expected_height);
  }
  std::uint32_t width = 0, height = 0, fourcc = 0;
  // The device's own record must show the adjusted format, not the request.
  ASSERT_EQ(vcam.last_format(0, &width, &height, &fourcc), 0);
  EXPECT_EQ(width, c.expected_width);
  EXPECT_EQ(height, c.expected_height);
  EXPECT_EQ(fourcc, c.expected_fourcc);
}

// YUYV widths are rounded down to even since two pixels share one chroma pair, 641 becoming 640;
// sizes are clamped to 16x16 .. 3840x2160; an unsupported fourcc is replaced by BGR.
INSTANTIATE_TEST_SUITE_P(
    Sizes, VirtualCameraFormatTest,
    ::testing::Values(FormatCase{"Kept", 640, 480, kBgr, 640, 480, kBgr},
                      FormatCase{"OddBgrWidthKept", 641, 479, kBgr, 641, 479, kBgr},
                      FormatCase{"OddYuyvWidthRoundedDown", 641, 479, kYuyv, 640, 479, kYuyv},
                      FormatCase{"TooSmallRaisedToMinimum", 1, 1, kBgr, 16, 16, kBgr},
                      FormatCase{"ZeroRaisedToMinimum", 0, 0, kYuyv, 16, 16, kYuyv},
                      FormatCase{"TooLargeLoweredToMaximum", 5000, 3000, kBgr, 3840, 2160, kBgr},
                      FormatCase{"UnknownFormatBecomesBgr", 320, 240,
                                 v4l2_fourcc('M', 'J', 'P', 'G'), 320, 240, kBgr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(VirtualCameraDeviceTest, TryFormatLeavesTheFormatAlone) {
  OpenDevice device;
  device.set_format(320, 240, kBgr);
  // TRY_FMT only answers; the current format stays 320x240 BGR.
  device.set_format(800, 600, kYuyv, VIDIOC_TRY_FMT);
  const v4l2_pix_format current = device.get_format();
  EXPECT_EQ(current.width, 320u);
  EXPECT_EQ(current.height, 240u);
  EXPECT_EQ(current.pixelformat, kBgr);
}

TEST_F(VirtualCameraDeviceTest, SizeLimitFaultLowersTheLargestSizeUntilCleared) {
  OpenDevice device;
  // With a limit of 321x240, a 640x480 YUYV request comes back as 320x240 because YUYV widths are
  // even; the BGR size range reports the limit of 321 as it is.
  ASSERT_EQ(vcam.limit_size(0, 321, 240), 0);
  v4l2_pix_format set = device.set_format(640, 480, kYuyv);
  EXPECT_EQ(set.width, 320u);
  EXPECT_EQ(set.height, 240u);
  v4l2_frmsizeenum sizes{};
  sizes.pixel_format = kBgr;
  ASSERT_EQ(device.call(VIDIOC_ENUM_FRAMESIZES, &sizes), 0);
  EXPECT_EQ(sizes.stepwise.max_width, 321u);
  EXPECT_EQ(sizes.stepwise.max_height, 240u);

  ASSERT_EQ(vcam.clear_faults(0), 0);
  // After the faults are cleared the full size is accepted again.
  set = device.set_format(640, 480, kYuyv);
  EXPECT_EQ(set.width, 640u);
  EXPECT_EQ(set.height, 480u);
}

TEST_F(VirtualCameraDeviceTest, EnumeratesOneStepwiseRangeOfSizesPerFormat) {
  OpenDevice device;
  // The width step is 1 for BGR and 2 for YUYV, matching the even YUYV widths; each format has
  // only index 0.
  for (const auto& [fourcc, step] : {std::pair{kBgr, 1u}, std::pair{kYuyv, 2u}}) {
    v4l2_frmsizeenum sizes{};
    sizes.pixel_format = fourcc;
    ASSERT_EQ(device.call(VIDIOC_ENUM_FRAMESIZES, &sizes), 0);
    EXPECT_EQ(sizes.type, std::uint32_t{V4L2_FRMSIZE_TYPE_STEPWISE});
    EXPECT_EQ(sizes.stepwise.min_width, 16u);
    EXPECT_EQ(sizes.stepwise.min_height, 16u);
    EXPECT_EQ(sizes.stepwise.max_width, 3840u);
    EXPECT_EQ(sizes.stepwise.max_height, 2160u);
    EXPECT_EQ(sizes.stepwise.step_width, step);
    EXPECT_EQ(sizes.stepwise.step_height, 1u);
    sizes.index = 1;
    EXPECT_EQ(device.call(VIDIOC_ENUM_FRAMESIZES, &sizes), EINVAL);
  }
  v4l2_frmsizeenum unknown{};
  unknown.pixel_format = v4l2_fourcc('M', 'J', 'P', 'G');
  // Sizes are enumerated only for the two formats the device knows.
  EXPECT_EQ(device.call(VIDIOC_ENUM_FRAMESIZES, &unknown), EINVAL);
}

TEST_F(VirtualCameraDeviceTest, RemembersTheFrameRateAskedFor) {
  OpenDevice device;
  // Sends a rate request and returns the resulting denominator, after checking that the answer
  // always has numerator 1 and the TIMEPERFRAME capability.
  auto frame_rate = [&](unsigned long request, std::uint32_t numerator, std::uint32_t denominator) {
    v4l2_streamparm parm{};
    parm.type = kCapture;
    parm.parm.capture.timeperframe = {numerator, denominator};
    EXPECT_EQ(device.call(request, &parm), 0);
    EXPECT_EQ(parm.parm.capture.capability, std::uint32_t{V4L2_CAP_TIMEPERFRAME});
    EXPECT_EQ(parm.parm.capture.timeperframe.numerator, 1u);
    return parm.parm.capture.timeperframe.denominator;
  };
  // A fresh device runs at 30 frames per second; G_PARM's input fraction is ignored.
  EXPECT_EQ(frame_rate(VIDIOC_G_PARM, 0, 0), 30u);
  EXPECT_EQ(frame_rate(VIDIOC_S_PARM, 1, 15), 15u);
  EXPECT_EQ(frame_rate(VIDIOC_G_PARM, 0, 0), 15u);
  EXPECT_EQ(frame_rate(VIDIOC_S_PARM, 0, 0), 15u) << "a zero fraction keeps the rate";
  // 1/1000 would be 1000 frames per second, answered with the cap of 240.
  EXPECT_EQ(frame_rate(VIDIOC_S_PARM, 1, 1000), 240u);
  EXPECT_EQ(frame_rate(VIDIOC_S_PARM, 3, 4294967295u), 240u) << "rounding must not wrap";
  // One frame every 4294967295 seconds comes back as 1 frame per second.
  EXPECT_EQ(frame_rate(VIDIOC_S_PARM, 4294967295u, 1), 1u);
}

TEST_F(VirtualCameraDeviceTest, FailsRequestsItDoesNotImplementAsTheKernelDoes) {
  OpenDevice device;
  v4l2_queryctrl control{};
  control.id = V4L2_CID_BRIGHTNESS;
  // A missing control is EINVAL, an unsupported request ENOTTY, an unsupported buffer type EINVAL
  // and a null argument EFAULT.
  EXPECT_EQ(device.call(VIDIOC_QUERYCTRL, &control), EINVAL) << "a camera without controls";
  v4l2_input input{};
  EXPECT_EQ(device.call(VIDIOC_ENUMINPUT, &input), ENOTTY);
  v4l2_format output{};
  output.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  EXPECT_EQ(device.call(VIDIOC_G_FMT, &output), EINVAL);
  EXPECT_EQ(device.call(VIDIOC_QUERYCAP, nullptr), EFAULT);
}

TEST_F(VirtualCameraDeviceTest, MatchesTheRequestCodeOnItsLow32Bits) {
  // Code that passes the request as an int sign-extends VIDIOC_* codes
  // with the top bit set; the kernel ignores the upper half, and so must we.
  OpenDevice device;
  v4l2_capability cap{};
  // On a 64-bit long this sets the upper 32 bits to ones while the low 32 still equal
  // VIDIOC_QUERYCAP.
  const int as_int = static_cast<int>(VIDIOC_QUERYCAP);
  EXPECT_EQ(ioctl(device.fd(), static_cast<unsigned long>(static_cast<long>(as_int)), &cap), 0);
}

class VirtualCameraStreamTest : public VirtualCameraTest,
                                public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(VirtualCameraStreamTest, DeliversTheGradientNumberedFromStreamOn) {
  // A small 64x24 frame keeps the byte-by-byte check of six frames quick.
  RawStream stream(0, 64, 24, GetParam());
  ASSERT_TRUE(stream.ok());
  v4l2_buffer queried = RawStream::describe(0);
  // The length QUERYBUF reports for buffer 0 is the length every dequeued buffer must report.
  ASSERT_EQ(v4l2_call(stream.fd(), VIDIOC_QUERYBUF, &queried), 0);
  for (std::uint32_t k = 0; k < 6; ++k) {
    v4l2_buffer buffer;
    ASSERT_EQ(stream.dequeue(buffer), 0) << "frame " << k;
    EXPECT_EQ(buffer.sequence, k);
    // Indices cycle 0, 1, 2, 3, 0, 1 as each buffer is queued back straight after use.
    EXPECT_EQ(buffer.index, k % 4) << "buffers come back in the order queued";
    EXPECT_EQ(buffer.bytesused, stream.format().sizeimage);
    EXPECT_EQ(buffer.length, queried.length) << "OpenCV asserts that the two agree";
    EXPECT_TRUE(buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC);
    EXPECT_TRUE(shows_gradient(stream.data(buffer), stream.format(), k));
    ASSERT_EQ(stream.requeue(buffer), 0);
  }
  // Six dequeues, six frames served.
  EXPECT_EQ(vcam.frames_served(0), 6u);
}

INSTANTIATE_TEST_SUITE_P(Formats, VirtualCameraStreamTest, ::testing::Values(kBgr, kYuyv),
                         [](const auto& test) { return test.param == kBgr ? "Bgr" : "Yuyv"; });

TEST_F(VirtualCameraDeviceTest, FrameNumberWrapsAt256InTheRedChannel) {
  RawStream stream(0, 16, 16, kBgr);
  ASSERT_TRUE(stream.ok());
  // 258 frames take the sequence past 255; only frames 255 to 257 are checked, on both sides of
  // the wrap.
  for (std::uint32_t k = 0; k <= 257; ++k) {
    v4l2_buffer buffer;
    ASSERT_EQ(stream.dequeue(buffer), 0);
    if (k >= 255) {
      EXPECT_TRUE(shows_gradient(stream.data(buffer), stream.format(), k));
    }
    ASSERT_EQ(stream.requeue(buffer), 0);
  }
}

TEST_F(VirtualCameraDeviceTest, RestartingTheStreamRestartsTheSequence) {
  RawStream stream(0, 32, 16, kBgr);
  ASSERT_TRUE(stream.ok());
  v4l2_buffer buffer;
  ASSERT_EQ(stream.dequeue(buffer), 0);
  ASSERT_EQ(stream.dequeue(buffer), 0);
  int type = kCapture;
  // STREAMOFF returns all four buffers to the caller, including those never dequeued, so each may
  // be queued again.
  ASSERT_EQ(v4l2_call(stream.fd(), VIDIOC_STREAMOFF, &type), 0);
  for (std::uint32_t i = 0; i < 4; ++i) {
    v4l2_buffer again = RawStream::describe(i);
    ASSERT_EQ(stream.requeue(again), 0) << "STREAMOFF hands every buffer back";
  }
  ASSERT_EQ(v4l2_call(stream.fd(), VIDIOC_STREAMON, &type), 0);
  ASSERT_EQ(stream.dequeue(buffer), 0);
  // The restarted stream numbers from 0 and draws frame 0's pattern.
  EXPECT_EQ(buffer.sequence, 0u);
  EXPECT_TRUE(shows_gradient(stream.data(buffer), stream.format(), 0));
}

TEST_F(VirtualCameraDeviceTest, RejectsBufferMisuse) {
  OpenDevice device;
  // Each misuse in turn: streaming with no buffers, non-MMAP memory, an index past the two buffers
  // and a buffer queued twice.
  EXPECT_EQ(device.stream_on(), EINVAL) << "streaming without buffers";
  EXPECT_EQ(device.request_buffers(4, V4L2_MEMORY_USERPTR), EINVAL) << "only MMAP buffers";
  ASSERT_EQ(device.request_buffers(2), 0);
  EXPECT_EQ(device.queue(2), EINVAL) << "index out of range";
  ASSERT_EQ(device.queue(0), 0);
  EXPECT_EQ(device.queue(0), EINVAL) << "queued twice";

  v4l2_buffer buffer = RawStream::describe(0);
  // A dequeue before STREAMON is EINVAL; after it, only the one queued buffer can be taken.
  EXPECT_EQ(device.call(VIDIOC_DQBUF, &buffer), EINVAL) << "dequeue before STREAMON";
  ASSERT_EQ(device.stream_on(), 0);
  ASSERT_EQ(device.call(VIDIOC_DQBUF, &buffer), 0);
  EXPECT_EQ(device.call(VIDIOC_DQBUF, &buffer), EINVAL) << "dequeue with nothing queued";
  // Buffers cannot be reallocated while the stream runs.
  EXPECT_EQ(device.request_buffers(2), EBUSY) << "reallocating while streaming";

  v4l2_buffer queried = RawStream::describe(1);
  ASSERT_EQ(device.call(VIDIOC_QUERYBUF, &queried), 0);
  errno = 0;
  // The mapping must be shared, start at a buffer's offset and not exceed its length; each other
  // case fails with EINVAL.
  EXPECT_EQ(mmap(nullptr, queried.length, PROT_READ, MAP_SHARED, device.fd(), 12345), MAP_FAILED);
  EXPECT_EQ(errno, EINVAL) << "no buffer at that offset";
  errno = 0;
  EXPECT_EQ(mmap(nullptr, queried.length, PROT_READ, MAP_PRIVATE, device.fd(), queried.m.offset),
            MAP_FAILED);
  EXPECT_EQ(errno, EINVAL) << "buffers are shared mappings";
  errno = 0;
  EXPECT_EQ(mmap(nullptr, queried.length * 2, PROT_READ, MAP_SHARED, device.fd(), queried.m.offset),
            MAP_FAILED);
  EXPECT_EQ(errno, EINVAL) << "longer than the buffer";
}

TEST_F(VirtualCameraDeviceTest, MapsBuffersThroughMmap64) {
  RawStream stream(0, 16, 16, kBgr);
  ASSERT_TRUE(stream.ok());
  v4l2_buffer buffer;
  ASSERT_EQ(stream.dequeue(buffer), 0);
  // Maps through the mmap64 entry point; the first frame must be visible there unchanged.
  void* data = mmap64(nullptr, buffer.length, PROT_READ, MAP_SHARED, stream.fd(), buffer.m.offset);
  ASSERT_NE(data, MAP_FAILED) << strerror(errno);
  EXPECT_TRUE(shows_gradient(static_cast<const std::uint8_t*>(data), stream.format(), 0));
  munmap(data, buffer.length);
}

TEST_F(VirtualCameraDeviceTest, DescriptorIsReadableExactlyWhenAFrameCanBeDequeued) {
  OpenDevice device;
  ASSERT_EQ(device.request_buffers(2), 0);
  ASSERT_EQ(device.queue(0), 0);
  ASSERT_EQ(device.queue(1), 0);
  // Queued buffers alone do not make the descriptor readable; the stream must also be running.
  EXPECT_FALSE(readable(device.fd(), 0)) << "before STREAMON";
  ASSERT_EQ(device.stream_on(), 0);
  EXPECT_TRUE(select_readable(device.fd(), 5000)) << "streaming with buffers queued";

  v4l2_buffer buffer = RawStream::describe(0);
  ASSERT_EQ(device.call(VIDIOC_DQBUF, &buffer), 0);
  ASSERT_EQ(device.call(VIDIOC_DQBUF, &buffer), 0);
  // With both buffers dequeued nothing can be filled, so the descriptor is not readable until one
  // is queued again.
  EXPECT_FALSE(readable(device.fd(), 0)) << "nothing queued";
  ASSERT_EQ(device.queue(buffer.index), 0);
  EXPECT_TRUE(readable(device.fd(), 5000)) << "a buffer queued again";
}

TEST_F(VirtualCameraDeviceTest, OnlyTheDescriptorHoldingTheBuffersMayStream) {
  OpenDevice other;
  // Held by pointer so the owning descriptor can be closed midway with reset().
  auto streaming = std::make_unique<RawStream>(0, 32, 16, kBgr);
  ASSERT_TRUE(streaming->ok());

  // A second descriptor may read the format but not allocate or queue buffers, start the stream or
  // change the format; a new open is refused with EBUSY.
  EXPECT_EQ(other.request_buffers(4), EBUSY);
  EXPECT_EQ(other.queue(0), EBUSY);
  EXPECT_EQ(other.stream_on(), EBUSY);
  v4l2_format format{};
  format.type = kCapture;
  EXPECT_EQ(other.call(VIDIOC_S_FMT, &format), EBUSY) << "the format is fixed while buffers exist";
  EXPECT_EQ(other.call(VIDIOC_G_FMT, &format), 0);
  OpenDevice late;
  EXPECT_EQ(late.error(), EBUSY) << "opening a streaming camera";

  streaming.reset();
  // Closing the owner releases the buffers, and both buffer requests and new opens succeed again.
  EXPECT_EQ(other.request_buffers(4), 0) << "closing the owner frees the device";
  OpenDevice later;
  EXPECT_GE(later.fd(), 0) << strerror(later.error());
}

TEST_F(VirtualCameraDeviceTest, ForgetsADescriptorWhenItIsClosed) {
  // A raw descriptor so its number can be compared with the next one the kernel hands out.
  const int fd = open("/dev/video0", O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(vcam.open_descriptors(0), 1);
  ASSERT_EQ(close(fd), 0);
  EXPECT_EQ(vcam.open_descriptors(0), 0);

  // The kernel hands the same number out again, now for an ordinary file.
  const int reused = open("/dev/null", O_RDWR);
  // The kernel gives out the lowest free number, so /dev/null gets the closed camera's number.
  ASSERT_EQ(reused, fd);
  v4l2_capability cap{};
#ifdef VELMORA_QEMU_USER
  // qemu-user hands the kernel only the requests it knows how to translate,
  // and V4L2's are not among them: for a descriptor the virtual camera does
  // not answer, qemu says ENOSYS itself where the kernel says ENOTTY.  Either
  // way the request did not reach the virtual camera.
  EXPECT_THAT(v4l2_call(reused, VIDIOC_QUERYCAP, &cap), ::testing::AnyOf(ENOTTY, ENOSYS));
#else
  // ENOTTY comes from the kernel, showing the virtual camera no longer claims this number.
  EXPECT_EQ(v4l2_call(reused, VIDIOC_QUERYCAP, &cap), ENOTTY);
#endif
  close(reused);
}

// One way of opening a path, so the same test runs through each C library entry point.
struct Opener {
  const char* name;
  std::function<int(const char*)> open;
};
void PrintTo(const Opener& o, std::ostream* os) { *os << o.name; }

class VirtualCameraOpenTest : public VirtualCameraTest,
                              public ::testing::WithParamInterface<Opener> {};

TEST_P(VirtualCameraOpenTest, OpensTheVirtualDevice) {
  const int fd = GetParam().open("/dev/video0");
  ASSERT_GE(fd, 0) << strerror(errno);
  v4l2_capability cap{};
  EXPECT_EQ(v4l2_call(fd, VIDIOC_QUERYCAP, &cap), 0);
  EXPECT_EQ(vcam.open_descriptors(0), 1);
  close(fd);
}

// Each of the eight entry points must reach the virtual device, and each descriptor is counted on
// device 0.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, VirtualCameraOpenTest,
    ::testing::Values(
        Opener{"open", [](const char* p) { return open(p, O_RDWR); }},
        Opener{"open64", [](const char* p) { return open64(p, O_RDWR); }},
        Opener{"openat", [](const char* p) { return openat(AT_FDCWD, p, O_RDWR); }},
        Opener{"openat64", [](const char* p) { return openat64(AT_FDCWD, p, O_RDWR); }},
        Opener{"open_2", [](const char* p) { return __open_2(p, O_RDWR); }},
        Opener{"open64_2", [](const char* p) { return __open64_2(p, O_RDWR); }},
        Opener{"openat_2", [](const char* p) { return __openat_2(AT_FDCWD, p, O_RDWR); }},
        Opener{"openat64_2", [](const char* p) { return __openat64_2(AT_FDCWD, p, O_RDWR); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(VirtualCameraDeviceTest, LeavesOtherPathsToTheCLibrary) {
  // One device by default; none of these is it, and none exists here.
  for (const char* path : {"/dev/video1", "/dev/video00", "/dev/video0x", "/dev/video"}) {
    errno = 0;
    EXPECT_EQ(open(path, O_RDWR), -1) << path;
    EXPECT_EQ(errno, ENOENT) << path;
  }
  // None of these opens reached device 0.
  EXPECT_EQ(vcam.open_descriptors(0), 0);
}

TEST_F(VirtualCameraDeviceTest, CountsFramesAndRequestsPerDevice) {
  OpenDevice device;
  v4l2_capability cap{};
  // Results are ignored; only the per-device request counts are checked.
  for (int i = 0; i < 3; ++i) device.call(VIDIOC_QUERYCAP, &cap);
  v4l2_format output{};
  output.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  device.call(VIDIOC_G_FMT, &output);
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_QUERYCAP), 3u);
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_G_FMT), 1u) << "failed calls count too";
  EXPECT_EQ(vcam.ioctl_count(0, VIDIOC_ENUM_FMT), 0u);
  EXPECT_EQ(vcam.frames_served(0), 0u);
  // last_format returns -1 until an S_FMT; device 1 does not exist and reports 0 frames.
  EXPECT_EQ(vcam.last_format(0, nullptr, nullptr, nullptr), -1) << "no S_FMT yet";
  EXPECT_EQ(vcam.frames_served(1), 0u) << "no such device";
  EXPECT_EQ(vcam.device_count(), 1);
}

TEST_F(VirtualCameraDeviceTest, OpenFaultFailsOpensWithEioUntilCleared) {
  // The open fault takes no count; every open fails with EIO until cleared.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_OPEN, 0), 0);
  {
    OpenDevice device;
    EXPECT_EQ(device.error(), EIO);
  }
  ASSERT_EQ(vcam.clear_faults(0), 0);
  OpenDevice device;
  EXPECT_GE(device.fd(), 0) << strerror(device.error());
}

TEST_F(VirtualCameraDeviceTest, DisconnectFailsEveryCallWithEnodevAndWakesTheReader) {
  auto stream = std::make_unique<RawStream>(0, 32, 16, kBgr);
  ASSERT_TRUE(stream->ok());
  // Disconnects after two frames, so the next two dequeues still succeed.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_DISCONNECT, 2), 0);
  v4l2_buffer buffer;
  ASSERT_EQ(stream->dequeue(buffer), 0);
  ASSERT_EQ(stream->dequeue(buffer), 0);

  // The descriptor turns readable so a blocked waiter wakes and meets the error.
  EXPECT_TRUE(readable(stream->fd(), 0)) << "a waiting select() returns";
  v4l2_buffer next;
  EXPECT_EQ(stream->dequeue(next), ENODEV);
  EXPECT_EQ(stream->requeue(buffer), ENODEV);
  v4l2_capability cap{};
  EXPECT_EQ(v4l2_call(stream->fd(), VIDIOC_QUERYCAP, &cap), ENODEV);
  errno = 0;
  // Every call on the old descriptor fails with ENODEV, mmap included.
  EXPECT_EQ(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, stream->fd(), 0), MAP_FAILED);
  EXPECT_EQ(errno, ENODEV);
  // A new open finds no device node, as for a path that never existed.
  EXPECT_EQ(OpenDevice().error(), ENOENT) << "the node is gone";
  EXPECT_EQ(vcam.open_descriptors(0), 0) << "the old descriptor belongs to the old device";

  ASSERT_EQ(vcam.clear_faults(0), 0);
  // After clearing, a fresh stream works and numbers its frames from 0.
  RawStream again(0, 32, 16, kBgr);
  ASSERT_TRUE(again.ok()) << "the device is back, even with the old descriptor still open";
  ASSERT_EQ(again.dequeue(buffer), 0);
  EXPECT_EQ(buffer.sequence, 0u);
  // Closing the old descriptor leaves the count at 1, the new stream's own.
  stream.reset();
  EXPECT_EQ(vcam.open_descriptors(0), 1);
}

TEST_F(VirtualCameraDeviceTest, StallLeavesTheDescriptorUnreadableUntilCleared) {
  RawStream stream(0, 32, 16, kBgr);
  ASSERT_TRUE(stream.ok());
  // The stall lets one frame through: the first dequeue succeeds, the next gets EAGAIN and select
  // times out after 200 ms.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_STALL, 1), 0);
  v4l2_buffer buffer;
  ASSERT_EQ(stream.dequeue(buffer), 0);
  ASSERT_EQ(stream.requeue(buffer), 0);

  EXPECT_EQ(stream.dequeue(buffer), EAGAIN);
  EXPECT_FALSE(select_readable(stream.fd(), 200));

  // Clearing the stall lets the next frame, sequence 1, through.
  ASSERT_EQ(vcam.clear_faults(0), 0);
  EXPECT_TRUE(select_readable(stream.fd(), 5000));
  ASSERT_EQ(stream.dequeue(buffer), 0);
  EXPECT_EQ(buffer.sequence, 1u);
}

// One way of ending a blocked dequeue, with the error it should then return, 0 for success.
struct BlockingCase {
  const char* name;
  // What another thread does while the reader is blocked on a stalled stream.
  std::function<void(const VirtualCameraControl&)> meanwhile;
  int expected_error;
};
void PrintTo(const BlockingCase& c, std::ostream* os) { *os << c.name; }

class VirtualCameraBlockingDequeueTest : public VirtualCameraTest,
                                         public ::testing::WithParamInterface<BlockingCase> {};

TEST_P(VirtualCameraBlockingDequeueTest, WaitsUntilTheStreamChanges) {
  // Opened without O_NONBLOCK, so DQBUF waits instead of returning EAGAIN.
  RawStream stream(0, 32, 16, kBgr, 4, O_RDWR);
  ASSERT_TRUE(stream.ok());
  // A count of 0 stalls the stream at once, so the dequeue below blocks.
  ASSERT_EQ(vcam.inject_fault(0, VELMORA_VCAM_FAULT_STALL, 0), 0);
  // The 100 ms delay lets the main thread enter the blocking dequeue before the stream changes.
  std::thread other([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    GetParam().meanwhile(vcam);
  });
  v4l2_buffer buffer;
  EXPECT_EQ(stream.dequeue(buffer), GetParam().expected_error);
  // Joined before the stream goes out of scope, so the thread never acts on a closed device.
  other.join();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VirtualCameraBlockingDequeueTest,
    ::testing::Values(BlockingCase{"StallCleared", [](const auto& c) { c.clear_faults(0); }, 0},
                      BlockingCase{"DeviceDisappears",
                                   [](const auto& c) {
                                     // A disconnect with a count of 0 removes the device at once,
                                     // waking the reader with ENODEV.
                                     c.inject_fault(0, VELMORA_VCAM_FAULT_DISCONNECT, 0);
                                   },
                                   ENODEV}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::testing
