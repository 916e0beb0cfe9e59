// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The bitmap transfer alone, one thread: a 3-channel frame to opaque 32-bit
// pixels, by the reference loop, by each row-function set, by OpenCV's
// cvtColor and by libyuv, against memcpy of the frame's and of the bitmap's
// bytes.
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>

#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_frames.h"
#include "bench/frame_benchmarks.h"
#include "frames/bitmap_transfer.h"
#include "frames/kernels/row_kernels.h"

namespace velmora::bench {
namespace {

// Widths and heights of the three frame sizes; each becomes one (w, h) argument pair through
// sizes().
constexpr FrameSize kSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

// A random 3-channel frame of range(0) columns by range(1) rows, and a tightly packed bitmap of
// the same width and height.
struct Fixture {
  Fixture(const benchmark::State& state)
      : frame(randomFrame(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)))),
        bitmap(frame.cols, frame.rows) {}
  cv::Mat frame;
  BitmapMemory bitmap;
};

// Every transfer benchmark reports the bitmap's byte count per iteration, even when it copies
// fewer bytes, so throughputs compare directly; at 1920x1080 that is 1920*1080*4 = 8,294,400
// bytes.
void finish(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bitmap.byteCount()));
}

void BM_TransferReference(benchmark::State& state) {
  Fixture f(state);
  const BitmapPixels& b = f.bitmap.pixels();
  for (auto _ : state) {
    // The frame's row step is passed so that padded rows would still be read correctly.
    convertBgrToBitmap(f.frame.data, f.frame.step[0], 3, b.words, b.stride32, b.width, b.height);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

// The conversion rows the fused pass runs, for one set of row functions.
void BM_TransferRows(benchmark::State& state, const kernels::RowKernels* set) {
  Fixture f(state);
  // The bitmap is packed with no padding, so each destination row begins cols*4 bytes after the
  // previous one; at 1280 columns that is 5120 bytes.
  const ptrdiff_t dstStep = static_cast<ptrdiff_t>(f.frame.cols) * 4;
  for (auto _ : state) {
    for (int r = 0; r < f.frame.rows; ++r) {
      set->convertRow3(f.frame.ptr(r), f.bitmap.bytes() + r * dstStep, f.frame.cols);
    }
    // Makes the bitmap writes count as observable, so the optimizer cannot drop the loop.
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void BM_TransferCvtColor(benchmark::State& state) {
  Fixture f(state);
  // Wraps the bitmap's bytes without owning them; since the size and type match, cvtColor writes
  // into the bitmap instead of allocating a new buffer.
  cv::Mat out(f.frame.rows, f.frame.cols, CV_8UC4, f.bitmap.bytes());
  for (auto _ : state) {
    cv::cvtColor(f.frame, out, cv::COLOR_BGR2BGRA);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void BM_TransferLibyuv(benchmark::State& state) {
  Fixture f(state);
  for (auto _ : state) {
    libyuv::RGB24ToARGB(f.frame.data, static_cast<int>(f.frame.step[0]), f.bitmap.bytes(),
                        f.frame.cols * 4, f.frame.cols, f.frame.rows);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void BM_MemcpyFrameBytes(benchmark::State& state) {
  Fixture f(state);
  // rows*cols*3 bytes, the frame's size, which always fits in the 4-byte-per-pixel bitmap; at
  // 640x480 that is 921,600 bytes.
  const size_t bytes = f.frame.total() * 3;
  for (auto _ : state) {
    std::memcpy(f.bitmap.bytes(), f.frame.data, bytes);
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void BM_MemcpyBitmapBytes(benchmark::State& state) {
  Fixture f(state);
  // A separate source as large as the bitmap, so the copy moves exactly the bitmap's byte count.
  std::vector<uint8_t> source(f.bitmap.byteCount(), 7);
  for (auto _ : state) {
    std::memcpy(f.bitmap.bytes(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  finish(state, f);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Unit(benchmark::kMicrosecond);
  for (const FrameSize s : kSizes) b->Args({s.width, s.height});
}

}  // namespace

void registerTransferBenchmarks() {
  benchmark::RegisterBenchmark("Transfer/Reference", BM_TransferReference)->Apply(sizes);
  const kernels::RowKernels* previous = nullptr;
  for (const kernels::RowKernels* set : kernels::availableRowKernels()) {
    // A set that only adds turn kernels (AVX2) converts rows with its base's.
    if (previous != nullptr && set->convertRow3 == previous->convertRow3) continue;
    // Updated only for registered sets, so a run of sets sharing one row converter is benchmarked
    // once.
    previous = set;
    benchmark::RegisterBenchmark((std::string("Transfer/Rows") + set->name).c_str(),
                                 BM_TransferRows, set)
        ->Apply(sizes);
  }
  benchmark::RegisterBenchmark("Transfer/CvtColor", BM_TransferCvtColor)->Apply(sizes);
  benchmark::RegisterBenchmark("Transfer/Libyuv", BM_TransferLibyuv)->Apply(sizes);
  benchmark::RegisterBenchmark("Memcpy/FrameBytes", BM_MemcpyFrameBytes)->Apply(sizes);
  benchmark::RegisterBenchmark("Memcpy/BitmapBytes", BM_MemcpyBitmapBytes)->Apply(sizes);
}

}  // namespace velmora::bench
