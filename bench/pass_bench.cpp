// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// GrabData's processing after the read, per rotation and flip setting, with
// the overlay off and on: the fused pass (what GrabData runs) against the
// plain OpenCV sequence it replaced.  Each iteration starts from the frame
// as read, copied into the frame buffer as OpenCV's capture copies it; the
// read is not timed.  Beside them, the same bytes moved in order with no
// turn, the least a rotated pass can cost, and the first frame of a size.
//
// Every steady-state benchmark runs one untimed frame before its timed loop.
// The first rotated frame of a size allocates the frame buffer pair and
// touches its pages for the first time, which costs tens of passes on a
// virtual machine; folded into the average it made the rotated rows depend
// on how many iterations the run happened to take.  It is measured on its
// own instead (Pass/FirstFrame), and each benchmark counts the page faults
// of its timed part (`faults`, per frame) so that the table can show the
// steady-state rows are free of them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <utility>

#include <opencv2/videoio.hpp>

#include "bench/bench_frames.h"
#include "bench/frame_benchmarks.h"
#include "camera/frame_read.h"
#include "frames/frame_buffer_pair.h"
#include "frames/frame_pass.h"
#include "frames/kernels/row_kernels.h"
#include "frames/reference_delivery.h"

namespace velmora::bench {
namespace {

using camera::readIntoFrameBuffer;

constexpr FrameSize kSizes[] = {{1280, 720}, {1920, 1080}};

// Delivers the same frame on every read, copied as OpenCV's captures copy.
class RepeatingCapture : public cv::VideoCapture {
 public:
  explicit RepeatingCapture(cv::Mat frame) : frame_(std::move(frame)) {}
  bool grab() override { return true; }
  bool retrieve(cv::OutputArray image, int) override {
    frame_.copyTo(image);
    return true;
  }

 private:
  cv::Mat frame_;
};

int64_t minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// Counts the page faults of the timed parts of a loop whose untimed part
// (the read) sits between PauseTiming and ResumeTiming.
class TimedFaults {
 public:
  void pause() { faults_ += minorFaults() - mark_; }
  void resume() { mark_ = minorFaults(); }
  void report(benchmark::State& state) {
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults_), benchmark::Counter::kAvgIterations);
  }

 private:
  int64_t faults_ = 0;
  int64_t mark_ = minorFaults();
};

// The frame as captured, a capture that delivers it, GrabData's frame
// buffer and a bitmap of the delivered frame's size.
struct Delivery {
  Delivery(const benchmark::State& state, bool rotate)
      : captured(randomFrame(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)))),
        capture(captured),
        bitmap(rotate ? captured.rows : captured.cols, rotate ? captured.cols : captured.rows) {}
  const cv::Mat captured;
  RepeatingCapture capture;
  cv::Mat frameBuffer;
  BitmapMemory bitmap;
};

DeliverySettings settingsOf(const benchmark::State& state, const Setting& setting) {
  return {setting.rotate, setting.flipCode, state.range(2) != 0};
}

// Times `work` on every frame after an untimed first one, each frame put in
// place by the untimed `refill`, and reports the timed part's page faults
// and the bitmap's bytes per frame.
template <typename Refill, typename Work>
void timeSteadyFrames(benchmark::State& state, const Delivery& d, Refill refill, Work work) {
  refill();
  work();
  TimedFaults faults;
  for (auto _ : state) {
    state.PauseTiming();
    faults.pause();
    refill();
    faults.resume();
    state.ResumeTiming();
    work();
    benchmark::ClobberMemory();
  }
  faults.pause();
  faults.report(state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bitmap.byteCount()));
}

void BM_Fused(benchmark::State& state, Setting setting) {
  const DeliverySettings settings = settingsOf(state, setting);
  Delivery d(state, settings.rotate);
  timeSteadyFrames(
      state, d, [&] { readIntoFrameBuffer(d.capture, d.frameBuffer, settings.rotate); },
      [&] { FramePass::prepare(d.frameBuffer, settings).finish(d.bitmap.pixels()); });
}

void BM_Plain(benchmark::State& state, Setting setting) {
  const DeliverySettings settings = settingsOf(state, setting);
  Delivery d(state, settings.rotate);
  timeSteadyFrames(
      state, d, [&] { d.captured.copyTo(d.frameBuffer); },
      [&] { deliverFrameReference(d.frameBuffer, settings, d.bitmap.pixels()); });
}

// The bytes a rotated pass moves, in the memory it moves them in, with no
// turn: the frame read into the frame buffer pair as for a rotated grab, then
// each of its rows read once, converted into the bitmap's bytes and copied
// into the other half, both front to back.  Same reads and writes, same
// buffers, same cache state left by the copy-in and the same row kernel as
// the turned pass, so fused over this is what the turn's order costs.
void BM_InOrderFloor(benchmark::State& state) {
  Delivery d(state, true);
  const kernels::RowKernels& rows = kernels::rowKernels();
  const int frameRows = d.captured.rows;
  const int frameCols = d.captured.cols;
  const size_t frameRowBytes = static_cast<size_t>(frameCols) * 3;
  const ptrdiff_t bitmapRowBytes = static_cast<ptrdiff_t>(frameCols) * 4;
  auto moveInOrder = [&] {
    const cv::Mat asRead = takeRotationHalves(d.frameBuffer);
    uint8_t* other = d.frameBuffer.data;
    for (int r = 0; r < frameRows; ++r) {
      rows.convertRow3(asRead.ptr(r), d.bitmap.bytes() + r * bitmapRowBytes, frameCols);
      std::memcpy(other + r * frameRowBytes, asRead.ptr(r), frameRowBytes);
    }
  };
  timeSteadyFrames(
      state, d, [&] { readIntoFrameBuffer(d.capture, d.frameBuffer, true); }, moveInOrder);
}

// The first rotated frame after the frame size changes: the pass allocates
// the frame buffer pair, copies the frame into it and turns it into pages
// touched for the first time.  GrabData pays this once per size.  The
// allocator would hand the last pair's pages straight back, so they are
// returned to the system first, as they are before a process's first frame.
void BM_FirstFrame(benchmark::State& state, Setting setting) {
  const DeliverySettings settings = settingsOf(state, setting);
  Delivery d(state, settings.rotate);
  TimedFaults faults;
  for (auto _ : state) {
    state.PauseTiming();
    faults.pause();
    d.frameBuffer.release();
    malloc_trim(0);
    readIntoFrameBuffer(d.capture, d.frameBuffer, settings.rotate);
    faults.resume();
    state.ResumeTiming();
    FramePass::prepare(d.frameBuffer, settings).finish(d.bitmap.pixels());
    benchmark::ClobberMemory();
  }
  faults.pause();
  faults.report(state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bitmap.byteCount()));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Unit(benchmark::kMicrosecond);
  for (const FrameSize s : kSizes) b->Args({s.width, s.height});
}

void sizesAndOverlay(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "overlay"})->Unit(benchmark::kMicrosecond);
  for (const FrameSize s : kSizes) {
    for (int overlay : {0, 1}) b->Args({s.width, s.height, overlay});
  }
}

void sizesNoOverlay(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "overlay"})->Unit(benchmark::kMicrosecond);
  for (const FrameSize s : kSizes) b->Args({s.width, s.height, 0});
}

}  // namespace

void registerPassBenchmarks() {
  for (const Setting& setting : kSettings) {
    benchmark::RegisterBenchmark((std::string("Pass/Fused/") + setting.name).c_str(), BM_Fused,
                                 setting)
        ->Apply(sizesAndOverlay);
    benchmark::RegisterBenchmark((std::string("Pass/Plain/") + setting.name).c_str(), BM_Plain,
                                 setting)
        ->Apply(sizesAndOverlay);
  }
  benchmark::RegisterBenchmark("Pass/InOrderFloor", BM_InOrderFloor)->Apply(sizes);
  const Setting& turned = kSettings[3];  // Rotate_Flip0
  benchmark::RegisterBenchmark((std::string("Pass/FirstFrame/") + turned.name).c_str(),
                               BM_FirstFrame, turned)
      ->Apply(sizesNoOverlay);
}

}  // namespace velmora::bench
