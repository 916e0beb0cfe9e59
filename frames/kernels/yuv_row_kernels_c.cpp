// The reference YUV rows: the definition of every converted byte (the
// arithmetic is set out in yuv_row_kernels.h).
#include <algorithm>

#include "frames/kernels/yuv_row_kernels.h"
#include "frames/kernels/yuv_row_kernels_variants.h"

namespace velmora::kernels {

namespace {

// The three channels' chroma terms of one chroma sample, in 64ths.
struct ChromaTerms {
  int blue;
  int green;
  int red;
};

inline int term(int difference, int constant) { return (difference * constant + 64) >> 7; }

inline ChromaTerms chromaTerms(uint8_t u, uint8_t v) {
  const int du = u - 128;
  const int dv = v - 128;
  return {term(du, kYuvBlueFromU), term(du, kYuvGreenFromU) + term(dv, kYuvGreenFromV),
          term(dv, kYuvRedFromV)};
}

inline uint8_t channel(uint8_t y, int chromaTerm) {
  return static_cast<uint8_t>(std::clamp((64 * y + chromaTerm + 32) >> 6, 0, 255));
}

inline void putPixel(uint8_t y, const ChromaTerms& t, uint8_t* out) {
  out[0] = channel(y, t.blue);
  out[1] = channel(y, t.green);
  out[2] = channel(y, t.red);
}

}  // namespace

void YuvStridedRow_C(const uint8_t* y, const uint8_t* u, const uint8_t* v, int pixelStride,
                     uint8_t* bgr, int width) {
  for (int j = 0; j < width; j += 2) {
    const ptrdiff_t sample = static_cast<ptrdiff_t>(j / 2) * pixelStride;
    const ChromaTerms t = chromaTerms(u[sample], v[sample]);
    putPixel(y[j], t, bgr + 3 * j);
    if (j + 1 < width) putPixel(y[j + 1], t, bgr + 3 * j + 3);
  }
}

void YuvNv21Row_C(const uint8_t* y, const uint8_t* vu, uint8_t* bgr, int width) {
  YuvStridedRow_C(y, vu + 1, vu, 2, bgr, width);
}

void YuvNv12Row_C(const uint8_t* y, const uint8_t* uv, uint8_t* bgr, int width) {
  YuvStridedRow_C(y, uv, uv + 1, 2, bgr, width);
}

void YuvPlanarRow_C(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr, int width) {
  YuvStridedRow_C(y, u, v, 1, bgr, width);
}

const YuvRowKernels& referenceYuvRowKernels() {
  static const YuvRowKernels kernels{"C", &YuvNv21Row_C, &YuvNv12Row_C, &YuvPlanarRow_C};
  return kernels;
}

}  // namespace velmora::kernels
