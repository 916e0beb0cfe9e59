// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The YUV 4:2:0 to BGR conversion a camera frame costs on Android, side by
// side in one process: our rows for each set this processor runs, libyuv's
// NV21ToRGB24 (RGB24 is blue, green, red in memory) with its default
// limited-range BT.601 matrix and with the full-range one we use, OpenCV's
// cvtColor (limited range, one thread), and memcpy of the BGR bytes.  The
// frame is NV21 without row padding, the most common camera layout, with
// random samples.  Then what GrabData costs on Android once the camera's
// image is ready: the conversion into the frame buffer as the capture does
// it (into the memory the last frame of the size left) and the pass into
// the script's bitmap.  bench/yuv_table.py turns the JSON into bench/YUV.md.
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/cpu_id.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "frames/frame_buffer_pair.h"
#include "frames/frame_pass.h"
#include "frames/kernels/yuv_row_kernels.h"
#include "frames/yuv_to_bgr.h"

namespace velmora::bench {
namespace {

struct FrameSize {
  int width;
  int height;
};

constexpr FrameSize kSizes[] = {{1280, 720}, {1920, 1080}};

// One NV21 frame in a single buffer, luma then the interleaved V, U rows,
// and a packed BGR destination.
struct Nv21Frame {
  explicit Nv21Frame(const benchmark::State& state)
      : width(static_cast<int>(state.range(0))),
        height(static_cast<int>(state.range(1))),
        bytes(static_cast<size_t>(width) * height + static_cast<size_t>(width) * (height / 2)),
        bgr(static_cast<size_t>(width) * height * 3) {
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
  }
  const uint8_t* luma() const { return bytes.data(); }
  const uint8_t* vu() const { return bytes.data() + static_cast<size_t>(width) * height; }
  YuvPlanes planes() const { return {luma(), width, vu() + 1, vu(), width, 2}; }

  int width;
  int height;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> bgr;
};

void finish(benchmark::State& state, const Nv21Frame& f) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bgr.size()));
}

void BM_YuvToBgrRows(benchmark::State& state, const kernels::YuvRowKernels* set) {
  Nv21Frame f(state);
  for (auto _ : state) {
    kernels::convertYuvToBgrWith(*set, f.planes(), f.width, f.height, f.bgr.data(), 3 * f.width);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

struct LibyuvCase {
  const libyuv::YuvConstants* matrix;
  // libyuv's processor features to use; -1 for all it finds.
  int cpuFlags;
};

constexpr int kLibyuvUpToSsse3 =
    libyuv::kCpuInitialized | libyuv::kCpuHasX86 | libyuv::kCpuHasSSE2 | libyuv::kCpuHasSSSE3;

void BM_LibyuvNv21ToRgb24(benchmark::State& state, LibyuvCase c) {
  Nv21Frame f(state);
  libyuv::MaskCpuFlags(c.cpuFlags);
  for (auto _ : state) {
    libyuv::NV21ToRGB24Matrix(f.luma(), f.width, f.vu(), f.width, f.bgr.data(), 3 * f.width,
                              c.matrix, f.width, f.height);
    benchmark::ClobberMemory();
  }
  libyuv::MaskCpuFlags(-1);
  finish(state, f);
}

void BM_CvtColorNv21(benchmark::State& state) {
  Nv21Frame f(state);
  const cv::Mat yuv(f.height * 3 / 2, f.width, CV_8UC1, f.bytes.data());
  cv::Mat out(f.height, f.width, CV_8UC3, f.bgr.data());
  for (auto _ : state) {
    cv::cvtColor(yuv, out, cv::COLOR_YUV2BGR_NV21);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void BM_MemcpyBgrBytes(benchmark::State& state) {
  Nv21Frame f(state);
  const std::vector<uint8_t> source(f.bgr.size(), 7);
  for (auto _ : state) {
    std::memcpy(f.bgr.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

// The conversion and the pass of one GrabData, from an image already in
// the reader: upright or turned, mirrored, into a bitmap of the delivered
// frame's shape.
void BM_ReadyImageToBitmap(benchmark::State& state, bool rotate) {
  const Nv21Frame f(state);
  const DeliverySettings settings{rotate, 1, false};
  const int bitmapWidth = rotate ? f.height : f.width;
  const int bitmapHeight = rotate ? f.width : f.height;
  std::vector<uint32_t> bitmap(static_cast<size_t>(bitmapWidth) * bitmapHeight);
  const BitmapPixels pixels{bitmap.data(), static_cast<uint32_t>(bitmapWidth),
                            static_cast<uint32_t>(bitmapHeight),
                            static_cast<uint32_t>(bitmapWidth)};
  cv::Mat frameBuffer;
  auto grab = [&] {
    cv::Mat landing = landingForNextFrame(frameBuffer, rotate);
    landing.create(f.height, f.width, CV_8UC3);
    convertYuvToBgr(f.planes(), f.width, f.height, landing.data,
                    static_cast<ptrdiff_t>(landing.step));
    frameBuffer = landing;
    FramePass::prepare(frameBuffer, settings).finish(pixels);
  };
  // The first frame of a size allocates the frame buffer (a pair when
  // turning) and touches its pages for the first time, tens of frames' worth
  // on a virtual machine: once per size, not per frame.
  grab();
  for (auto _ : state) {
    grab();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bitmap.size() * 4));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Unit(benchmark::kMicrosecond);
  for (const FrameSize s : kSizes) b->Args({s.width, s.height});
}

void registerBenchmarks() {
  for (const kernels::YuvRowKernels* set : kernels::availableYuvRowKernels()) {
    benchmark::RegisterBenchmark((std::string("YuvToBgr/Rows") + set->name).c_str(),
                                 BM_YuvToBgrRows, set)
        ->Apply(sizes);
  }
  const struct {
    const char* name;
    LibyuvCase c;
  } libyuvCases[] = {
      {"YuvToBgr/LibyuvNV21ToRGB24", {&libyuv::kYuvI601Constants, -1}},
      {"YuvToBgr/LibyuvNV21ToRGB24FullRange", {&libyuv::kYuvJPEGConstants, -1}},
      {"YuvToBgr/LibyuvNV21ToRGB24SSSE3", {&libyuv::kYuvI601Constants, kLibyuvUpToSsse3}},
      {"YuvToBgr/LibyuvNV21ToRGB24FullRangeSSSE3", {&libyuv::kYuvJPEGConstants, kLibyuvUpToSsse3}},
  };
  for (const auto& l : libyuvCases) {
    benchmark::RegisterBenchmark(l.name, BM_LibyuvNv21ToRgb24, l.c)->Apply(sizes);
  }
  benchmark::RegisterBenchmark("YuvToBgr/CvtColorNV21", BM_CvtColorNv21)->Apply(sizes);
  benchmark::RegisterBenchmark("Memcpy/BgrBytes", BM_MemcpyBgrBytes)->Apply(sizes);
  benchmark::RegisterBenchmark("ReadyImage/Upright", BM_ReadyImageToBitmap, false)->Apply(sizes);
  benchmark::RegisterBenchmark("ReadyImage/Turned", BM_ReadyImageToBitmap, true)->Apply(sizes);
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  velmora::bench::registerBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
