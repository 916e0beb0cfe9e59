// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Every allocation an extension call makes may fail, on a phone short of
// memory.  For each call below, the allocations it makes are counted, then
// the call is repeated from the same starting point with the first, then
// the second, ... then the last of them failing.  After each failure: a null
// result and no breach of the runtime's rules; the bitmap untouched or
// holding the very frame the call delivers without a fault; the camera
// running exactly when its capture is open and its device held, switches 0
// or 1; at most one status event, and one that tells the truth; and the same
// call made again without a fault does its work.
//
// Each attempt starts from a freshly loaded extension (nothing cached from
// the attempt before) and a freshly opened camera that gives the first grab
// after the same preparation the same frame: OpenCV's capture of the
// virtual camera, or in a build with the NDK camera the extension's own
// capture of the NDK camera's stand-in (tests/support/sweep_camera.h).
//
// With the NDK camera, the stand-in's own allocations on the calling thread
// count and fail too, as a phone's NDK can run out of memory inside any of
// its calls; the stand-in then answers with the NDK's error code.  Every
// object it handed out must be given back once the camera is closed.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "alloc_faults/alloc_faults.h"
#include "extension/script_contract.h"
#include "frames/delivery_settings.h"
#include "tests/support/sweep_camera.h"

#include <gtest/gtest.h>

#include <opencv2/core/mat.hpp>

#include "host/host.h"
#include "test_support/build_paths.h"
#include "test_support/exported_state.h"
#include "test_support/unwritten_bitmap.h"

namespace velmora::testing {
namespace {

using host::Value;

constexpr int kMissingCamera = SweepCamera::kCameras;

enum class Call {
  InitCam,
  InitCamMissing,
  SetCamInfo,
  GrabData,
  SetCamWhiteBalance,
  ReleaseCam,
  ContextInitializer
};

struct Settings {
  int32_t width, height;
  bool rotate;
  int32_t flip;
  bool overlay;
};

struct SweepCase {
  const char* name;
  Call call;
  bool openFirst;     // InitCam(0) before the call
  Settings settings;  // SetCamInfo before the call (and GrabData's frame), or the call's own
  bool grabFirst;     // one GrabData before the call
  bool wrongSize;     // GrabData into a bitmap of another size
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

// The extension as one attempt sees it: loaded afresh, one context.
class Attempt {
 public:
  Attempt()
      : extension_(host::Extension::load(build_paths::extensionLibrary())), state_(*extension_) {}

  host::Extension& extension() { return *extension_; }
  host::Context& context() {
    if (context_ == nullptr) context_ = &extension_->createContext("camera");
    return *context_;
  }
  const test_support::ExportedState& state() const { return state_; }
  bool running() { return test_support::switchByte(state_.running) == 1; }
  bool captureOpen() { return SweepCamera::deviceOpen(*extension_); }
  cv::Mat& frameBuffer() { return state_.frameBuffer; }

 private:
  std::unique_ptr<host::Extension> extension_;
  host::Context* context_ = nullptr;
  test_support::ExportedState state_;
};

using test_support::untouched;

// What one run of the call left behind.
struct Outcome {
  uint64_t allocations = 0;
  bool faultHit = false;
  std::shared_ptr<host::Bitmap> bitmap;
  std::vector<host::StatusEvent> events;
};

class LowMemoryTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SweepCamera::present()) << SweepCamera::absence();
    host::setExtensionCodeHooks({&alloc_faults::enterCounted, &alloc_faults::leaveCounted});
  }

  void TearDown() override {
    host::setExtensionCodeHooks({});
    SweepCamera::startAfresh();
  }

  int device_ = 0;  // the camera the extension opens

  const SweepCase& sweepCase() const { return GetParam(); }

  int bitmapWidth() const {
    const Settings& s = sweepCase().settings;
    const int width = s.rotate ? s.height : s.width;
    return sweepCase().wrongSize ? width / 2 : width;
  }
  int bitmapHeight() const {
    const Settings& s = sweepCase().settings;
    const int height = s.rotate ? s.width : s.height;
    return sweepCase().wrongSize ? height / 2 : height;
  }

  static std::vector<Value> setCamInfoArgs(const Settings& s) {
    return {Value::integer(s.width), Value::integer(s.height), Value::number(s.rotate ? 1.0 : 0.0),
            Value::integer(s.flip), Value::integer(s.overlay ? 1 : 0)};
  }

  void prepare(Attempt& attempt) {
    SweepCamera::startAfresh();
    const SweepCase& c = sweepCase();
    if (c.call == Call::ContextInitializer) return;
    host::Context& context = attempt.context();
    if (c.openFirst) context.call("InitCam", {Value::integer(device_)});
    if (c.call != Call::SetCamInfo) context.call("SetCamInfo", setCamInfoArgs(c.settings));
    if (c.grabFirst) {
      SweepCamera::frameForGrab(attempt.running());
      context.call("GrabData",
                   {Value::bitmap(test_support::unwrittenBitmap(bitmapWidth(), bitmapHeight()))});
    }
    host::pumpEvents();
    host::clearRecords();
  }

  // The call under test; the allocation `failAt` fails (0: none).
  Outcome run(Attempt& attempt, uint64_t failAt) {
    const SweepCase& c = sweepCase();
    Outcome out;
    std::vector<Value> args;
    switch (c.call) {
      case Call::InitCam:
        args = {Value::integer(device_)};
        break;
      case Call::InitCamMissing:
        args = {Value::integer(kMissingCamera)};
        break;
      case Call::SetCamInfo:
        args = setCamInfoArgs(c.settings);
        break;
      case Call::GrabData:
        SweepCamera::frameForGrab(attempt.running());
        out.bitmap = test_support::unwrittenBitmap(bitmapWidth(), bitmapHeight());
        args = {Value::bitmap(out.bitmap)};
        break;
      case Call::SetCamWhiteBalance:
        args = {Value::integer(2)};
        break;
      case Call::ReleaseCam:
      case Call::ContextInitializer:
        break;
    }
    const size_t eventsBefore =
        c.call == Call::ContextInitializer ? 0 : attempt.context().events().size();
    alloc_faults::arm(failAt);
    if (c.call == Call::ContextInitializer) {
      attempt.context();
    } else {
      EXPECT_EQ(attempt.context().call(functionName(), args), nullptr);
    }
    out.allocations = alloc_faults::disarm();
    out.faultHit = alloc_faults::failed();
    host::pumpEvents();
    const std::vector<host::StatusEvent>& events = attempt.context().events();
    out.events.assign(events.begin() + static_cast<ptrdiff_t>(eventsBefore), events.end());
    return out;
  }

  const char* functionName() const {
    switch (sweepCase().call) {
      case Call::InitCam:
      case Call::InitCamMissing:
        return "InitCam";
      case Call::SetCamInfo:
        return "SetCamInfo";
      case Call::GrabData:
        return "GrabData";
      case Call::SetCamWhiteBalance:
        return "SetCamWhiteBalance";
      case Call::ReleaseCam:
        return "ReleaseCam";
      case Call::ContextInitializer:
        break;
    }
    return "ContextInitializer";
  }

  // The extension's own state stays true (closed, error reported) while the
  // capture below it keeps the device out of anyone's reach (see
  // SweepCamera::keptAfterFailedOpen); the sweep names those points.
  bool openCvKeepsTheDevice(Attempt& attempt, const Outcome& out) {
    return out.faultHit && !attempt.running() && SweepCamera::keptAfterFailedOpen(device_) &&
           out.events.size() == 1 && out.events[0].code == velmora::contract::kEventError;
  }

  // What must hold after the call, with or without a fault.
  void expectConsistent(Attempt& attempt, const Outcome& out, const Outcome& reference) {
    EXPECT_EQ(host::misuse(), std::vector<std::string>{});
    EXPECT_EQ(test_support::stateInconsistency(attempt.state(), attempt.captureOpen()), "");
    if (sweepCase().call != Call::InitCam || !openCvKeepsTheDevice(attempt, out)) {
      SweepCamera::expectHeldOnlyWhileRunning(attempt.running(), device_);
    }
    const bool opens =
        sweepCase().call == Call::InitCam || sweepCase().call == Call::InitCamMissing;
    EXPECT_EQ(out.events.size(), opens ? 1u : 0u);
    for (const host::StatusEvent& event : out.events) {
      EXPECT_EQ(event.code == velmora::contract::kEventCreated, attempt.running()) << event.code;
    }
    if (out.bitmap != nullptr && !untouched(*out.bitmap)) {
      EXPECT_TRUE(out.bitmap->snapshot() == reference.bitmap->snapshot())
          << "the bitmap holds neither nothing nor the frame delivered without a fault";
    }
    if (sweepCase().call == Call::ContextInitializer) {
      const host::Context& context = attempt.context();
      EXPECT_TRUE((context.functionCount() == 5 && context.table() != nullptr) ||
                  (context.functionCount() == 0 && context.table() == nullptr))
          << context.functionCount() << " functions";
    }
  }

  // The same call, made again without a fault, does its work.
  void expectRecovers(Attempt& attempt, const Outcome& reference) {
    if (sweepCase().call == Call::ContextInitializer) {
      EXPECT_EQ(attempt.extension().createContext("camera").functionCount(), 5u);
      return;
    }
    const Outcome again = run(attempt, 0);
    EXPECT_EQ(host::misuse(), std::vector<std::string>{});
    EXPECT_EQ(attempt.running(), attempt.captureOpen());
    SweepCamera::expectHeldOnlyWhileRunning(attempt.running(), device_);
    switch (sweepCase().call) {
      case Call::InitCam:
        EXPECT_TRUE(attempt.running());
        EXPECT_EQ(again.events.back().code, velmora::contract::kEventCreated);
        break;
      case Call::InitCamMissing:
        EXPECT_FALSE(attempt.running());
        EXPECT_EQ(again.events.back().code, velmora::contract::kEventError);
        break;
      case Call::SetCamInfo:
        EXPECT_EQ(test_support::switchByte(attempt.state().rotation),
                  sweepCase().settings.rotate ? 1 : 0);
        EXPECT_EQ(test_support::switchByte(attempt.state().overlay),
                  sweepCase().settings.overlay ? 1 : 0);
        if (sweepCase().openFirst) expectGrabFills(attempt);
        break;
      case Call::GrabData:
        if (sweepCase().wrongSize) {
          EXPECT_TRUE(untouched(*again.bitmap));
        } else {
          const Settings& s = sweepCase().settings;
          SweepCamera::expectLaterFrame(*again.bitmap, *reference.bitmap, s.width, s.height,
                                        DeliverySettings{s.rotate, s.flip, s.overlay});
        }
        break;
      case Call::ReleaseCam:
        EXPECT_FALSE(attempt.running());
        EXPECT_TRUE(attempt.frameBuffer().empty());
        break;
      case Call::SetCamWhiteBalance:
        EXPECT_TRUE(attempt.running());
        SweepCamera::expectWhiteBalanceApplied();
        break;
      case Call::ContextInitializer:
        break;
    }
  }

  // The camera runs again and delivers whole frames of the size set.
  void expectGrabFills(Attempt& attempt) {
    ASSERT_TRUE(attempt.running());
    SweepCamera::frameForGrab(true);
    const std::shared_ptr<host::Bitmap> bitmap =
        test_support::unwrittenBitmap(bitmapWidth(), bitmapHeight());
    attempt.context().call("GrabData", {Value::bitmap(bitmap)});
    EXPECT_TRUE(std::none_of(bitmap->words(), bitmap->words() + bitmap->wordCount(),
                             [](uint32_t word) { return word >> 24 != 0xff; }))
        << "not every pixel was written";
  }
};

TEST_P(LowMemoryTest, EveryAllocationPointFailsCleanly) {
  // Whatever OpenCV or the C library set up once per process is set up here,
  // so that every attempt below makes the same allocations.
  {
    Attempt warmUp;
    prepare(warmUp);
    run(warmUp, 0);
  }
  Outcome reference;
  {
    Attempt attempt;
    prepare(attempt);
    reference = run(attempt, 0);
    expectConsistent(attempt, reference, reference);
    if (reference.bitmap != nullptr && !sweepCase().wrongSize) {
      ASSERT_FALSE(untouched(*reference.bitmap)) << "no frame without a fault";
    }
  }
  const uint64_t points = reference.allocations;
  std::printf("%s: %llu allocation points\n", sweepCase().name,
              static_cast<unsigned long long>(points));
  RecordProperty("allocation_points", std::to_string(points));

  std::string keptByOpenCv;
  for (uint64_t n = 1; n <= points; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(points) + " failed");
    Attempt attempt;
    prepare(attempt);
    const Outcome out = run(attempt, n);
    EXPECT_TRUE(out.faultHit) << "the call made only " << out.allocations << " allocations";
    expectConsistent(attempt, out, reference);
    if (sweepCase().call == Call::InitCam && openCvKeepsTheDevice(attempt, out)) {
      // The device cannot be opened again in this process: the next
      // attempts use the next one.
      keptByOpenCv += " " + std::to_string(n);
      ASSERT_LT(++device_, SweepCamera::kCameras);
      continue;
    }
    expectRecovers(attempt, reference);
    host::clearRecords();
    if (HasFailure()) break;  // one attempt's report says it; the rest would repeat it
  }
  if (!keptByOpenCv.empty()) {
    std::printf("%s: OpenCV keeps the device after allocation points%s\n", sweepCase().name,
                keptByOpenCv.c_str());
  }
}

constexpr Settings kVga{640, 480, false, 0, false};
constexpr Settings kVgaTurnedOverlay{640, 480, true, 1, true};
constexpr Settings kVgaTurned{640, 480, true, -1, false};
constexpr Settings kVgaOverlay{640, 480, false, 1, true};
constexpr Settings kFullHd{1920, 1080, false, 0, false};
constexpr Settings kFullHdTurnedOverlay{1920, 1080, true, 1, true};
constexpr Settings kHd{1280, 720, true, 1, true};

INSTANTIATE_TEST_SUITE_P(
    Calls, LowMemoryTest,
    ::testing::Values(
        SweepCase{"InitCamVirtual", Call::InitCam, false, kVga, false, false},
        SweepCase{"InitCamMissing", Call::InitCamMissing, false, kVga, false, false},
        SweepCase{"SetCamInfoRunning", Call::SetCamInfo, true, kHd, false, false},
        SweepCase{"SetCamInfoClosed", Call::SetCamInfo, false, kHd, false, false},
        SweepCase{"GrabData640x480", Call::GrabData, true, kVga, false, false},
        SweepCase{"GrabData640x480Turned", Call::GrabData, true, kVgaTurned, false, false},
        SweepCase{"GrabData640x480Overlay", Call::GrabData, true, kVgaOverlay, false, false},
        SweepCase{"GrabData640x480TurnedOverlay", Call::GrabData, true, kVgaTurnedOverlay, false,
                  false},
        SweepCase{"GrabData1920x1080", Call::GrabData, true, kFullHd, false, false},
        SweepCase{"GrabData1920x1080TurnedOverlay", Call::GrabData, true, kFullHdTurnedOverlay,
                  false, false},
        SweepCase{"GrabDataWrongSize", Call::GrabData, true, kVgaTurnedOverlay, false, true},
        SweepCase{"SetCamWhiteBalance", Call::SetCamWhiteBalance, true, kVga, false, false},
        SweepCase{"ReleaseCam", Call::ReleaseCam, true, kVgaTurnedOverlay, true, false},
        SweepCase{"ContextInitializer", Call::ContextInitializer, false, kVga, false, false}),
    [](const ::testing::TestParamInfo<SweepCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::testing
