// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// velmora-camera-run run as a process, the way people run it: it plays the
// script through the host and writes PNG files, whose pixels are checked
// against the camera's pattern.  On the virtual camera, which it preloads
// into itself, the gradient pattern; in a build with the NDK camera, the
// stand-in's pattern, converted by the reference rows.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "extension/script_contract.h"
#include "test_support/build_paths.h"
#include "tests/support/expected_frames.h"
#include "tests/support/oriented_pattern.h"

#if defined(VELMORA_NDK_CAMERA)
#include "frames/delivery_settings.h"
#include "frames/kernels/yuv_row_kernels.h"
#include "frames/reference_delivery.h"
#include "ndk_camera/stand_in_control.h"
#endif

extern char** environ;

namespace velmora::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct Finished {
  int exitCode = -1;  // -1 when the command did not exit normally
  std::string out;
  std::string err;
};

std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The overlay as the extension draws it on a frame after turning and
// flipping it (the settings of OverlayTest in frame_delivery_test.cpp).
cv::Mat withOverlay(cv::Mat frame) {
  const std::string text = "Display performance: " + std::to_string(frame.cols) + " x " +
                           std::to_string(frame.rows) + " ";
  cv::putText(frame, text, cv::Point(8, 64), cv::FONT_HERSHEY_COMPLEX_SMALL, 1.0,
              cv::Scalar(0, 255, 0, 255), 1, cv::LINE_8, false);
  return frame;
}

#if defined(VELMORA_NDK_CAMERA)
// The stand-in's cameras for a run unless a case names its own: sizes the
// cases ask for, and frames made as soon as the last one was read.
const std::vector<std::string> kCameraEnvironment = {
    "VELMORA_NDK_CAMERAS=facing=back:yuv=640x480,320x240,64x48", "VELMORA_NDK_FPS=0"};

// Frame `frame` of the stand-in's pattern as the extension delivers it.
cv::Mat standInPicture(cv::Size size, int64_t frame, const Orientation& o) {
  const int chromaWidth = (size.width + 1) / 2;
  std::vector<uint8_t> y(size_t(size.area()));
  std::vector<uint8_t> u(size_t(chromaWidth) * ((size.height + 1) / 2));
  std::vector<uint8_t> v(u.size());
  velmora_ndk_pattern(size.width, size.height, frame, y.data(), size.width, u.data(), v.data(),
                      chromaWidth, 1);
  cv::Mat bgr(size, CV_8UC3);
  const YuvPlanes planes{y.data(), size.width, u.data(), v.data(), chromaWidth, 1};
  kernels::convertYuvToBgrWith(kernels::referenceYuvRowKernels(), planes, size.width, size.height,
                               bgr.data, static_cast<ptrdiff_t>(bgr.step));
  orientAndDrawReference(bgr, DeliverySettings{o.rotate, o.flip, false});
  return bgr;
}
#else
// The virtual camera's gradient pattern, which numbers the frames of a stream.
const std::vector<std::string> kCameraEnvironment = {"VELMORA_VCAM_PATTERN=gradient"};
#endif

// Whether `picture` is a frame of the camera's pattern captured at `size`,
// turned and flipped as `o` says, overlaid when `overlay`.  On the virtual
// camera it is frame `virtualFrame` (OpenCV's capture drops frame 0 of a
// stream, so grab k shows frame k).  The stand-in numbers frames over the
// camera's life, which a run does not pin down, so the picture may be any
// of the 256 different frames of its pattern; `shown` says which.
::testing::AssertionResult showsFrame(const cv::Mat& picture, const Orientation& o, cv::Size size,
                                      bool overlay, uint64_t virtualFrame,
                                      int64_t* shown = nullptr) {
#if defined(VELMORA_NDK_CAMERA)
  (void)virtualFrame;
  for (int64_t frame = 0; frame < 256; ++frame) {
    cv::Mat expected = standInPicture(size, frame, o);
    if (overlay) expected = withOverlay(expected);
    if (same_pixels(picture, expected)) {
      if (shown != nullptr) *shown = frame;
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "no frame of the stand-in's pattern";
#else
  cv::Mat expected = orientedPattern(o, size.width, size.height, virtualFrame);
  if (overlay) expected = withOverlay(expected);
  if (shown != nullptr) *shown = int64_t(virtualFrame);
  return same_pixels(picture, expected);
#endif
}

// A report line of the command, e.g. "frames filled:   3".
::testing::Matcher<std::string> reports(const std::string& label, int64_t count) {
  return ContainsRegex("\n *" + label + ": +" + std::to_string(count) + "\n");
}

class CameraRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(build_paths::cameraRunCommand(), X_OK), 0)
        << "the command " << build_paths::cameraRunCommand() << " is not built";
#if !defined(VELMORA_NDK_CAMERA)
    ASSERT_EQ(access(build_paths::virtualCameraLibrary(), R_OK), 0)
        << "the virtual camera " << build_paths::virtualCameraLibrary() << " is not built";
#endif
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-command-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }

  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  // Runs the command with `args` on the camera's pattern (kCameraEnvironment);
  // `environment` adds variables, or replaces those or this process's.
  Finished run(const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}) const {
    // Each variable once: which of two copies a program sees differs between
    // the C library and qemu-user.
    std::vector<std::string> variables = environment;
    const auto add = [&variables](const std::string& variable) {
      const std::string name = variable.substr(0, variable.find('=') + 1);
      for (const std::string& own : variables) {
        if (own.rfind(name, 0) == 0) return;
      }
      variables.push_back(variable);
    };
    for (const std::string& variable : kCameraEnvironment) add(variable);
    for (char** inherited = environ; *inherited != nullptr; ++inherited) add(*inherited);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::vector<std::string> words = build_paths::emulatorCommand();
    words.push_back(build_paths::cameraRunCommand());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string out = file("stdout");
    const std::string err = file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Finished finished;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
      return finished;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
    finished.out = readText(out);
    finished.err = readText(err);
    return finished;
  }

  static cv::Mat png(const std::string& path) { return cv::imread(path, cv::IMREAD_COLOR); }

 private:
  std::filesystem::path folder_;
};

struct PictureCase {
  Orientation orientation;
  bool overlay;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << describe(c.orientation) << (c.overlay ? ", overlay" : "");
}

class CameraRunPictureTest : public CameraRunTest,
                             public ::testing::WithParamInterface<PictureCase> {};

TEST_P(CameraRunPictureTest, TheLastFrameIsWrittenTurnedFlippedAndOverlaid) {
  const auto [o, overlay] = GetParam();
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  constexpr int kFrames = 3;
  std::vector<std::string> args = {"--virtual-camera", "on",
                                   "--size",           "320x240",
                                   "--flip",           std::to_string(o.flip),
                                   "--frames",         std::to_string(kFrames),
                                   "--output",         file("frame.png")};
  if (o.rotate) args.push_back("--rotate");
  if (overlay) args.push_back("--overlay");
  const Finished finished = run(args);
  ASSERT_EQ(finished.exitCode, 0) << finished.out << finished.err;
  EXPECT_THAT(finished.out, reports("frames filled", kFrames));
  EXPECT_THAT(finished.out, reports("unfilled, bitmap size did not match", 0));
  EXPECT_THAT(finished.out,
              HasSubstr(std::string("InitCam(0): status event code ") + contract::kEventCreated));

  EXPECT_TRUE(showsFrame(png(file("frame.png")), o, cv::Size(kWidth, kHeight), overlay, kFrames))
      << describe(o);
}

INSTANTIATE_TEST_SUITE_P(Settings, CameraRunPictureTest,
                         ::testing::Values(PictureCase{{true, -1}, true},
                                           PictureCase{{false, 1}, true},
                                           PictureCase{{true, 1}, false},
                                           PictureCase{{false, 0}, false}),
                         [](const auto& test) {
                           const PictureCase& c = test.param;
                           return std::string(c.orientation.rotate ? "Rotated" : "Upright") +
                                  "Flip" + (c.orientation.flip < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(c.orientation.flip)) +
                                  (c.overlay ? "WithOverlay" : "");
                         });

#if !defined(VELMORA_NDK_CAMERA)
// On the virtual camera's demo pattern.  A run on the NDK camera does not
// pin down the frame it ends on; each build compares its pictures with the
// reference conversion instead (above).
//
// The same frames, to the byte, from every build of the project: the native
// one, the 32-bit x86 one and the ARM ones under qemu.  The golden values are
// the FNV-1a hashes of the decoded pixels (BGR, row after row) of the native
// build's PNG; the tests above check that those pixels are right, this one
// that no architecture's kernels, turn or text drawing differ from them.  The
// demo pattern numbers its frames by the stream's sequence when the camera is
// not paced, so a fixed grab count always ends on the same frame, however
// slow the emulator.
struct GoldenCase {
  const char* name;
  std::vector<std::string> args;
  uint64_t hash;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class CameraRunGoldenTest : public CameraRunTest,
                            public ::testing::WithParamInterface<GoldenCase> {};

uint64_t pixelHash(const cv::Mat& picture) {
  const size_t rowBytes = static_cast<size_t>(picture.cols) * picture.elemSize();
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < picture.rows; ++y) {
    const uint8_t* row = picture.ptr<uint8_t>(y);
    for (size_t i = 0; i < rowBytes; ++i) {
      hash = (hash ^ row[i]) * 1099511628211ull;
    }
  }
  return hash;
}

TEST_P(CameraRunGoldenTest, TheFramesAreTheSameOnEveryArchitecture) {
  std::vector<std::string> args = {"--virtual-camera", "on",       "--size", "320x240",
                                   "--overlay",        "--frames", "7",      "--output",
                                   file("frame.png")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const Finished finished = run(args, {"VELMORA_VCAM_PATTERN=demo", "VELMORA_VCAM_FPS=0"});
  ASSERT_EQ(finished.exitCode, 0) << finished.out << finished.err;
  const cv::Mat picture = png(file("frame.png"));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(pixelHash(picture), GetParam().hash) << std::hex << "0x" << pixelHash(picture);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CameraRunGoldenTest,
    ::testing::Values(
        GoldenCase{"RotatedFlipMinus1", {"--rotate", "--flip", "-1"}, 0x5cc43bdf224907bd},
        GoldenCase{"UprightFlip1", {"--flip", "1"}, 0x571eb8aca4cff7d8}),
    [](const auto& test) { return std::string(test.param.name); });
#endif

TEST_F(CameraRunTest, EveryKthGrabIsWrittenUnderItsNumber) {
  const Finished finished = run({"--virtual-camera", "on", "--size", "64x48", "--frames", "5",
                                 "--every", "2", "--output", file("frame.png")});
  ASSERT_EQ(finished.exitCode, 0) << finished.out << finished.err;
  // Each a later frame than the one before.
  int64_t shown[3] = {-1, -1, -1};
  for (const int grab : {2, 4}) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", grab);
    EXPECT_TRUE(showsFrame(png(file(name)), {false, 1}, cv::Size(64, 48), false, uint64_t(grab),
                           &shown[grab / 2 - 1]))
        << name;
  }
  for (const char* absent : {"frame-0001.png", "frame-0003.png", "frame-0005.png"}) {
    EXPECT_FALSE(std::filesystem::exists(file(absent))) << absent;
  }
  EXPECT_TRUE(
      showsFrame(png(file("frame.png")), {false, 1}, cv::Size(64, 48), false, 5, &shown[2]));
  EXPECT_LT(shown[0], shown[1]);
  EXPECT_LT(shown[1], shown[2]);
}

// What becomes of each grab when the camera does not deliver what was asked.
struct DeliveryCase {
  const char* name;
  std::vector<std::string> camera;  // the camera's variables
  std::vector<std::string> args;
  int filled, sizeMismatch, noFrame;
  int exitCode;
  cv::Size picture;  // of the last filled frame; empty when none was filled
  int pictureFrame;
};

void PrintTo(const DeliveryCase& c, std::ostream* out) { *out << c.name; }

class CameraRunDeliveryTest : public CameraRunTest,
                              public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(CameraRunDeliveryTest, UnfilledGrabsAreCountedByTheirCause) {
  const DeliveryCase& c = GetParam();
  std::vector<std::string> args = {"--virtual-camera", "on", "--frames", "4", "--output",
                                   file("frame.png")};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Finished finished = run(args, c.camera);
  EXPECT_EQ(finished.exitCode, c.exitCode) << finished.out << finished.err;
  EXPECT_THAT(finished.out, reports("frames filled", c.filled));
  EXPECT_THAT(finished.out, reports("unfilled, bitmap size did not match", c.sizeMismatch));
  EXPECT_THAT(finished.out, reports("unfilled, camera gave no frame", c.noFrame));
  if (c.picture.empty()) {
    EXPECT_THAT(finished.err, HasSubstr("no frame was filled"));
    EXPECT_FALSE(std::filesystem::exists(file("frame.png")));
    return;
  }
  // The pattern is drawn at the delivered size, before the turn.
  const bool rotated = std::find(args.begin(), args.end(), "--rotate") != args.end();
  const cv::Size captured = rotated ? cv::Size(c.picture.height, c.picture.width) : c.picture;
  EXPECT_TRUE(
      showsFrame(png(file("frame.png")), {rotated, 1}, captured, false, uint64_t(c.pictureFrame)));
}

#if defined(VELMORA_NDK_CAMERA)
// The stand-in's camera offers 160x120 alone; the capture takes the nearest
// offered size.  A camera offering the one size asked for opens at it and
// keeps its session, so its frames are counted from the open: frame 0 goes
// to the first grab, frame 1 to the second, then the device is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRunDeliveryTest,
    ::testing::Values(DeliveryCase{"NearestSizeIsFollowed",
                                   {"VELMORA_NDK_CAMERAS=facing=back:yuv=160x120"},
                                   {"--size", "320x240", "--rotate"},
                                   3,
                                   1,
                                   0,
                                   0,
                                   {120, 160},
                                   0},
                      DeliveryCase{"NearestSizeWithAFixedBitmap",
                                   {"VELMORA_NDK_CAMERAS=facing=back:yuv=160x120"},
                                   {"--size", "320x240", "--fixed-size"},
                                   0,
                                   4,
                                   0,
                                   1,
                                   {},
                                   0},
                      DeliveryCase{"CameraDisappears",
                                   {"VELMORA_NDK_CAMERAS=facing=back:yuv=64x48",
                                    "VELMORA_NDK_FAULTS=0:disconnect=2"},
                                   {"--size", "64x48"},
                                   2,
                                   0,
                                   2,
                                   0,
                                   {64, 48},
                                   0}),
    [](const auto& test) { return std::string(test.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(Cases, CameraRunDeliveryTest,
                         ::testing::Values(
                             // The first grab shows the camera's own size; the bitmap follows it.
                             DeliveryCase{"ClampedSizeIsFollowed",
                                          {"VELMORA_VCAM_FAULTS=0:max-size=160x120"},
                                          {"--size", "320x240", "--rotate"},
                                          3,
                                          1,
                                          0,
                                          0,
                                          {120, 160},
                                          4},
                             DeliveryCase{"ClampedSizeWithAFixedBitmap",
                                          {"VELMORA_VCAM_FAULTS=0:max-size=160x120"},
                                          {"--size", "320x240", "--fixed-size"},
                                          0,
                                          4,
                                          0,
                                          1,
                                          {},
                                          0},
                             // Frame 0 goes to the dropped start of the stream: two grabs show
                             // frames 1 and 2 before the camera disappears.
                             DeliveryCase{"CameraDisappears",
                                          {"VELMORA_VCAM_FAULTS=0:disconnect=3"},
                                          {"--size", "64x48"},
                                          2,
                                          0,
                                          2,
                                          0,
                                          {64, 48},
                                          2}),
                         [](const auto& test) { return std::string(test.param.name); });
#endif

// A command line it cannot use: a message naming the problem and status 2,
// before any camera is touched.
struct BadCommandLine {
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const BadCommandLine& c, std::ostream* out) {
  for (size_t i = 0; i < c.args.size(); ++i) *out << (i > 0 ? " " : "") << c.args[i];
}

class CameraRunCommandLineTest : public CameraRunTest,
                                 public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(CameraRunCommandLineTest, IsRefusedWithAMessage) {
  const Finished finished = run(GetParam().args);
  EXPECT_EQ(finished.exitCode, 2) << finished.out << finished.err;
  EXPECT_THAT(finished.err, HasSubstr(GetParam().message));
  EXPECT_THAT(finished.err, HasSubstr("Try 'velmora-camera-run --help'."));
  EXPECT_THAT(finished.out, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRunCommandLineTest,
    ::testing::Values(BadCommandLine{{"--size", "0x0"}, "--size: '0x0' is not WIDTHxHEIGHT"},
                      BadCommandLine{{"--size", "640"}, "--size: '640' is not"},
                      BadCommandLine{{"--size", "640x"}, "--size: '640x' is not"},
                      BadCommandLine{{"--size", "wide x high"}, "--size: 'wide x high' is not"},
                      BadCommandLine{{"--size", "99999x480"}, "--size: '99999x480' is not"},
                      BadCommandLine{{"--size", "640x480x3"}, "--size: '640x480x3' is not"},
                      BadCommandLine{{"--frames", "ten"}, "--frames: 'ten' is not a whole number"},
                      BadCommandLine{{"--frames", "0"}, "--frames: '0' is not"},
                      BadCommandLine{{"--frames", "2.5"}, "--frames: '2.5' is not"},
                      BadCommandLine{{"--frames", "99999999999"}, "--frames: '99999999999' is not"},
                      BadCommandLine{{"--frames="}, "--frames: '' is not"},
                      BadCommandLine{{"--camera", "-1"}, "--camera: '-1' is not"},
                      BadCommandLine{{"--flip", "mirror"}, "--flip: 'mirror' is not"},
                      BadCommandLine{{"--white-balance", "8"}, "--white-balance: '8' is not"},
                      BadCommandLine{{"--virtual-camera", "maybe"},
                                     "'maybe' is not auto, on or off"},
                      BadCommandLine{{"--virtual-fps", "0"}, "--virtual-fps: '0' is not"},
                      BadCommandLine{{"--output"}, "--output needs a value"},
                      BadCommandLine{{"--size", "320x240", "--frames"}, "--frames needs a value"},
                      BadCommandLine{{"--bogus"}, "unknown option '--bogus'"},
                      BadCommandLine{{"-x"}, "unknown option '-x'"},
                      BadCommandLine{{"--rotate=yes"}, "--rotate takes no value"},
                      BadCommandLine{{"frame.png"}, "unexpected argument 'frame.png'"},
                      BadCommandLine{{"--every", "5"}, "--every needs --output"}));

// Failures a person can act on: status 1 and what went wrong in words.
struct FailedRun {
  const char* name;
  std::vector<std::string> args;  // "{}" stands for the test's folder
  std::string message;
};

void PrintTo(const FailedRun& c, std::ostream* out) { *out << c.name; }

class CameraRunFailureTest : public CameraRunTest,
                             public ::testing::WithParamInterface<FailedRun> {};

TEST_P(CameraRunFailureTest, SaysWhatWentWrong) {
  std::ofstream(file("not-a-library.so")) << "text, not a shared library\n";
  std::vector<std::string> args = {"--virtual-camera", "on", "--frames", "2"};
  for (std::string arg : GetParam().args) {
    if (const size_t at = arg.find("{}"); at != arg.npos) arg.replace(at, 2, file(""));
    args.push_back(arg);
  }
  const Finished finished = run(args);
  EXPECT_EQ(finished.exitCode, 1) << finished.out << finished.err;
  EXPECT_THAT(finished.err, HasSubstr(GetParam().message));
  EXPECT_THAT(finished.out, Not(HasSubstr("frames filled")));
}

std::vector<FailedRun> failedRuns() {
  std::vector<FailedRun> runs = {
      {"NoSuchCamera",
       {"--camera", "3"},
       "camera 3 could not be opened (no such device, or it is in use)"},
      {"MissingExtension", {"--library", "{}missing.so"}, "cannot load the extension"}};
#if !defined(VELMORA_NDK_CAMERA)
  // The virtual camera's library, which a build with the NDK camera never
  // preloads.
  runs.push_back({"MissingVirtualCamera",
                  {"--virtual-camera-library", "{}missing.so"},
                  "missing.so is missing"});
  // The loader ignores a preload it cannot load; the command must stop
  // rather than start itself again and again.
  runs.push_back({"VirtualCameraThatDoesNotLoad",
                  {"--virtual-camera-library", "{}not-a-library.so"},
                  "not-a-library.so could not be preloaded"});
#endif
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRunFailureTest, ::testing::ValuesIn(failedRuns()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::testing
