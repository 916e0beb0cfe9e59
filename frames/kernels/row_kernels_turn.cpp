// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The one band loop of the quarter turn, for every set: output rows are taken
// a band at a time, the tallest band a set's kernels turn first, and each band
// sweeps the whole output width with that height's kernels, longest block
// first; the columns and rows no kernel fits go to the reference.
//
// Bands are 16 output rows for every SIMD set so far, each row gathered from
// one frame column: sixteen 3-byte pixels of a frame row are 48 bytes, most
// of a cache line.  Each band sweeps the whole frame height: long runs along
// the output rows write faster than blocking into shorter runs, though the
// frame lines that the next band shares are then read from the second-level
// cache.  Frames too large for the caches may stream the bitmap's lines
// (TurnKernel's streaming variants) rather than read each before writing it.
#include "frames/kernels/row_kernels.h"

namespace velmora::kernels {

namespace {

struct Turn {
  const uint8_t* src;
  ptrdiff_t srcRowStep;
  ptrdiff_t srcPixelStep;
  uint8_t* dst32;
  ptrdiff_t dst32Step;
  uint8_t* dst3;
  ptrdiff_t dst3Step;
  int rows;
  int width;
  bool leftward;
  bool streaming;
};

// One band of `height` output rows from output row k with the kernels
// [first, last), all of that height; the columns past their whole blocks go
// to the reference.
void turnBand(const Turn& t, const TurnKernel* first, const TurnKernel* last, int k, int height) {
  const uint8_t* src = t.src + k * t.srcPixelStep;
  uint8_t* dst32 = t.dst32 + k * t.dst32Step;
  uint8_t* dst3 = t.dst3 + k * t.dst3Step;
  int j = 0;
  for (const TurnKernel* kernel = first; kernel != last; ++kernel) {
    const int remaining = t.width - j;
    const int whole = remaining - remaining % kernel->columns;
    if (whole == 0) continue;
    TurnBandFunction streaming =
        t.leftward ? kernel->streamingLeftward : kernel->streamingRightward;
    TurnBandFunction plain = t.leftward ? kernel->leftward : kernel->rightward;
    (t.streaming && streaming != nullptr ? streaming : plain)(src + j * t.srcRowStep, t.srcRowStep,
                                                              dst32 + 4 * j, t.dst32Step,
                                                              dst3 + 3 * j, t.dst3Step, whole);
    j += whole;
  }
  rotateRowsReference(src + j * t.srcRowStep, t.srcRowStep, t.srcPixelStep, 3, dst32 + 4 * j,
                      t.dst32Step, dst3 + 3 * j, t.dst3Step, height, t.width - j);
}

// The bands from output row k on, with the kernels [first, end): as many of
// the first height as fit, then the rest with the shorter kernels and the
// reference.  Walking left, output rows further down take frame columns
// further left, so the rest goes first and the bands run backwards: the
// frame is then read from low addresses to high, as the prefetchers expect.
void turnBands(const Turn& t, const TurnKernel* first, const TurnKernel* end, int k) {
  if (first == end) {
    rotateRowsReference(t.src + k * t.srcPixelStep, t.srcRowStep, t.srcPixelStep, 3,
                        t.dst32 + k * t.dst32Step, t.dst32Step, t.dst3 + k * t.dst3Step, t.dst3Step,
                        t.rows - k, t.width);
    return;
  }
  const int height = first->rows;
  const TurnKernel* last = first;
  while (last != end && last->rows == height) ++last;
  const int bands = (t.rows - k) / height;
  if (t.leftward) {
    turnBands(t, last, end, k + bands * height);
    for (int b = bands - 1; b >= 0; --b) turnBand(t, first, last, k + b * height, height);
  } else {
    for (int b = 0; b < bands; ++b) turnBand(t, first, last, k + b * height, height);
    turnBands(t, last, end, k + bands * height);
  }
}

}  // namespace

void rotateRows(const RowKernels& set, const uint8_t* src, ptrdiff_t srcRowStep,
                ptrdiff_t srcPixelStep, int channels, uint8_t* dst32, ptrdiff_t dst32Step,
                uint8_t* dstN, ptrdiff_t dstNStep, int rows, int width) {
  // The kernels write the bitmap and the frame rows together, from 3-byte
  // pixels; anything else is the reference's alone.
  if (channels != 3 || dst32 == nullptr) {
    rotateRowsReference(src, srcRowStep, srcPixelStep, channels, dst32, dst32Step, dstN, dstNStep,
                        rows, width);
    return;
  }
  const bool streaming =
      set.turnStreamingPixels > 0 && static_cast<int64_t>(rows) * width >= set.turnStreamingPixels;
  const Turn turn{src,  srcRowStep, srcPixelStep,     dst32,    dst32Step, dstN, dstNStep,
                  rows, width,      srcPixelStep < 0, streaming};
  turnBands(turn, set.turnKernels, set.turnKernels + set.turnKernelCount, 0);
}

}  // namespace velmora::kernels
