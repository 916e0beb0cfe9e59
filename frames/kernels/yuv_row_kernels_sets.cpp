// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The SIMD sets of YUV rows: each row function is the set's whole-block
// kernel wrapped so that it takes any width, the pixels past the last whole
// block going to the reference row of the same layout.  This file is
// compiled for the base instruction set of its architecture: it only calls
// the kernels, which are compiled for their own.
#include "frames/kernels/yuv_row_kernels_variants.h"

namespace velmora::kernels {

namespace {

// `kBlock` is even, so the rest starts on a chroma sample of its own.
template <int kBlock, InterleavedYuvRows kBlocks, InterleavedYuvRows kRest>
void anyInterleavedRows(const uint8_t* y0, const uint8_t* y1, const uint8_t* pairs, uint8_t* bgr0,
                        uint8_t* bgr1, int width) {
  static_assert(kBlock % 2 == 0, "a block covers whole chroma samples");
  const int whole = width - width % kBlock;
  if (whole > 0) kBlocks(y0, y1, pairs, bgr0, bgr1, whole);
  const ptrdiff_t out = 3 * static_cast<ptrdiff_t>(whole);
  kRest(y0 + whole, y1 + whole, pairs + whole, bgr0 + out, bgr1 + out, width - whole);
}

template <int kBlock, PlanarYuvRows kBlocks>
void anyPlanarRows(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                   uint8_t* bgr0, uint8_t* bgr1, int width) {
  static_assert(kBlock % 2 == 0, "a block covers whole chroma samples");
  const int whole = width - width % kBlock;
  if (whole > 0) kBlocks(y0, y1, u, v, bgr0, bgr1, whole);
  const ptrdiff_t out = 3 * static_cast<ptrdiff_t>(whole);
  YuvPlanarRows_C(y0 + whole, y1 + whole, u + whole / 2, v + whole / 2, bgr0 + out, bgr1 + out,
                  width - whole);
}

template <int kBlock, InterleavedYuvRows kNv21, InterleavedYuvRows kNv12, PlanarYuvRows kPlanar>
YuvRowKernels anyWidth(const char* name) {
  return {name, &anyInterleavedRows<kBlock, kNv21, &YuvNv21Rows_C>,
          &anyInterleavedRows<kBlock, kNv12, &YuvNv12Rows_C>, &anyPlanarRows<kBlock, kPlanar>};
}

}  // namespace

#if defined(VELMORA_YUV_KERNELS_HAVE_X86)
const YuvRowKernels& ssse3YuvRowKernels() {
  static const YuvRowKernels kernels =
      anyWidth<kSsse3YuvBlock, &YuvNv21Blocks_SSSE3, &YuvNv12Blocks_SSSE3, &YuvPlanarBlocks_SSSE3>(
          "SSSE3");
  return kernels;
}

const YuvRowKernels& avx2YuvRowKernels() {
  static const YuvRowKernels kernels =
      anyWidth<kAvx2YuvBlock, &YuvNv21Blocks_AVX2, &YuvNv12Blocks_AVX2, &YuvPlanarBlocks_AVX2>(
          "AVX2");
  return kernels;
}
#endif

#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)
const YuvRowKernels& neonYuvRowKernels() {
  static const YuvRowKernels kernels =
      anyWidth<kNeonYuvBlock, &YuvNv21Blocks_NEON, &YuvNv12Blocks_NEON, &YuvPlanarBlocks_NEON>(
          "NEON");
  return kernels;
}
#endif

}  // namespace velmora::kernels
