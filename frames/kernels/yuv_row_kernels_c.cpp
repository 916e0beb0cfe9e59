// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The reference YUV rows: the definition of every converted byte (the
// arithmetic is set out in yuv_row_kernels.h).
#include <algorithm>

#include "frames/kernels/yuv_row_kernels.h"
#include "frames/kernels/yuv_row_kernels_variants.h"

namespace velmora::kernels {

namespace {

// One channel's chroma term of one chroma sample as whole steps to add and
// to take away.
struct Steps {
  int add;
  int takeAway;
};

// The three channels' steps of one chroma sample.
struct ChromaSteps {
  Steps blue;
  Steps green;
  Steps red;
};

inline int product(int difference, int constant) { return (difference * constant + 64) >> 7; }

inline Steps steps(int term) {
  return {std::clamp((term + 64) >> 7, 0, 255), std::clamp((64 - term) >> 7, 0, 255)};
}

inline ChromaSteps chromaSteps(uint8_t u, uint8_t v) {
  const int du = u - 128;
  const int dv = v - 128;
  return {steps(product(du, kYuvBlueFromU)),
          steps(product(du, kYuvGreenFromU) + product(dv, kYuvGreenFromV)),
          steps(product(dv, kYuvRedFromV))};
}

inline uint8_t channel(uint8_t y, Steps s) {
  return static_cast<uint8_t>(std::clamp(y + s.add - s.takeAway, 0, 255));
}

inline void putPixel(uint8_t y, const ChromaSteps& s, uint8_t* out) {
  out[0] = channel(y, s.blue);
  out[1] = channel(y, s.green);
  out[2] = channel(y, s.red);
}

}  // namespace

void YuvStridedRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                      int pixelStride, uint8_t* bgr0, uint8_t* bgr1, int width) {
  int j = 0;
  for (; j + 2 <= width; j += 2) {
    const ptrdiff_t sample = static_cast<ptrdiff_t>(j / 2) * pixelStride;
    const ChromaSteps s = chromaSteps(u[sample], v[sample]);
    putPixel(y0[j], s, bgr0 + 3 * j);
    putPixel(y0[j + 1], s, bgr0 + 3 * j + 3);
    putPixel(y1[j], s, bgr1 + 3 * j);
    putPixel(y1[j + 1], s, bgr1 + 3 * j + 3);
  }
  // An odd width ends on a chroma sample of its own.
  if (j < width) {
    const ptrdiff_t sample = static_cast<ptrdiff_t>(j / 2) * pixelStride;
    const ChromaSteps s = chromaSteps(u[sample], v[sample]);
    putPixel(y0[j], s, bgr0 + 3 * j);
    putPixel(y1[j], s, bgr1 + 3 * j);
  }
}

void YuvNv21Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                   uint8_t* bgr1, int width) {
  YuvStridedRows_C(y0, y1, vu + 1, vu, 2, bgr0, bgr1, width);
}

void YuvNv12Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                   uint8_t* bgr1, int width) {
  YuvStridedRows_C(y0, y1, uv, uv + 1, 2, bgr0, bgr1, width);
}

void YuvPlanarRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                     uint8_t* bgr0, uint8_t* bgr1, int width) {
  YuvStridedRows_C(y0, y1, u, v, 1, bgr0, bgr1, width);
}

const YuvRowKernels& referenceYuvRowKernels() {
  static const YuvRowKernels kernels{"C", &YuvNv21Rows_C, &YuvNv12Rows_C, &YuvPlanarRows_C};
  return kernels;
}

}  // namespace velmora::kernels
