// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The SIMD sets: each row function is the set's whole-block kernel wrapped so
// that it takes any width, the pixels past the last whole block going to the
// reference; the turn's kernels are listed for rotateRows() to drive.  This
// file is compiled for the base instruction set of its architecture: it only
// calls the kernels, which are compiled for their own.
#include "frames/kernels/row_kernels_variants.h"

namespace velmora::kernels {

namespace {

// `kBlocks` converts a whole number of `kBlock`-pixel blocks from the start
// of the row; the pixels after them go to `kRest`.
template <RowFunction kBlocks, RowFunction kRest, int kBlock, int kSrcBytes, int kDstBytes>
void anyRow(const uint8_t* src, uint8_t* dst, int width) {
  const int whole = width - width % kBlock;
  if (whole > 0) kBlocks(src, dst, whole);
  kRest(src + static_cast<ptrdiff_t>(whole) * kSrcBytes,
        dst + static_cast<ptrdiff_t>(whole) * kDstBytes, width - whole);
}

// Mirrored: the first `whole` bitmap pixels come from the last `whole` frame
// pixels, a whole number of blocks, and the rest from the frame pixels before
// them.
template <RowFunction kBlocks, RowFunction kRest, int kBlock, int kSrcBytes>
void anyMirrorRow(const uint8_t* src, uint8_t* dst, int width) {
  const int whole = width - width % kBlock;
  const int rest = width - whole;
  if (whole > 0) kBlocks(src + static_cast<ptrdiff_t>(rest) * kSrcBytes, dst, whole);
  kRest(src, dst + static_cast<ptrdiff_t>(whole) * 4, rest);
}

}  // namespace

#if defined(VELMORA_KERNELS_HAVE_SSSE3)
// Turns of 1.8 million output pixels or more stream the bitmap, in the SSSE3
// and AVX2 sets alike.  Timed for SSSE3 on a 2-core EPYC VM (the turn alone,
// streaming over ordinary stores, all three flips): 1280 x 720 1.08-1.15,
// 1600 x 900 1.13-1.25, 1600 x 1000 0.93-1.01, 1728 x 972 1.06-1.12, then
// 1600 x 1200 0.87-0.90 and 1920 x 1080 0.87-0.95.  Below about 1.8 million
// pixels the frame, bitmap and turned frame (10 bytes a pixel) still largely
// fit this machine's share of the L3, and streaming only sends lines to
// memory that would have stayed.
constexpr int64_t kX86TurnStreamingPixels = 1'800'000;

const RowKernels& ssse3RowKernels() {
  static constexpr TurnKernel kTurn[] = {
      {16, 4, &TurnBand16_SSSE3, &TurnBand16Left_SSSE3, &TurnBand16Streaming_SSSE3,
       &TurnBand16StreamingLeft_SSSE3},
      {4, 4, &TurnBand4_SSSE3, &TurnBand4Left_SSSE3, nullptr, nullptr},
  };
  static const RowKernels kernels{
      "SSSE3",
      &anyRow<ConvertRow3_SSSE3, ConvertRow3_C, 16, 3, 4>,
      &anyRow<ConvertRow4_SSSE3, ConvertRow4_C, 4, 4, 4>,
      &anyMirrorRow<ConvertMirrorRow3_SSSE3, ConvertMirrorRow3_C, 16, 3>,
      &anyMirrorRow<ConvertMirrorRow4_SSSE3, ConvertMirrorRow4_C, 4, 4>,
      &anyRow<PackRow_SSSE3, PackRow_C, 16, 4, 3>,
      kTurn,
      static_cast<int>(sizeof kTurn / sizeof kTurn[0]),
      kX86TurnStreamingPixels};
  return kernels;
}
#endif

#if defined(VELMORA_KERNELS_HAVE_AVX2)
// The SSSE3 set with the AVX2 16-row bands.  These stream from the same size:
// on the same machine, side by side with the AVX2 bands' ordinary stores,
// streaming took 1.31-1.37 times as long at 1280 x 720 and 0.90-0.95 at
// 1920 x 1080 in two rounds of three (1.08-1.16 in the first), all three
// flips (bench/STREAMING.md).
const RowKernels& avx2RowKernels() {
  static constexpr TurnKernel kTurn[] = {
      {16, 4, &TurnBand16_AVX2, &TurnBand16Left_AVX2, &TurnBand16Streaming_AVX2,
       &TurnBand16StreamingLeft_AVX2},
      {4, 4, &TurnBand4_SSSE3, &TurnBand4Left_SSSE3, nullptr, nullptr},
  };
  const RowKernels& ssse3 = ssse3RowKernels();
  static const RowKernels kernels{"AVX2",
                                  ssse3.convertRow3,
                                  ssse3.convertRow4,
                                  ssse3.convertMirrorRow3,
                                  ssse3.convertMirrorRow4,
                                  ssse3.packRow,
                                  kTurn,
                                  static_cast<int>(sizeof kTurn / sizeof kTurn[0]),
                                  kX86TurnStreamingPixels};
  return kernels;
}
#endif

#if defined(VELMORA_KERNELS_HAVE_NEON)
const RowKernels& neonRowKernels() {
  static constexpr TurnKernel kTurn[] = {
      {16, 16, &TurnBand16x16_NEON, &TurnBand16x16Left_NEON, nullptr, nullptr},
      {16, 8, &TurnBand16x8_NEON, &TurnBand16x8Left_NEON, nullptr, nullptr},
      {8, 8, &TurnBand8x8_NEON, &TurnBand8x8Left_NEON, nullptr, nullptr},
  };
  // convertRow3, convertRow4 and packRow stay NEON although clang's
  // vectorised reference ties them: Debian's armhf baseline builds the
  // reference without NEON (about 5x slower), GCC 12 leaves packRow scalar
  // on aarch64, and at -O2 it vectorises none (bench/ARM.md).
  static const RowKernels kernels{"NEON",
                                  &anyRow<ConvertRow3_NEON, ConvertRow3_C, 16, 3, 4>,
                                  &anyRow<ConvertRow4_NEON, ConvertRow4_C, 16, 4, 4>,
                                  &anyMirrorRow<ConvertMirrorRow3_NEON, ConvertMirrorRow3_C, 16, 3>,
                                  &anyMirrorRow<ConvertMirrorRow4_NEON, ConvertMirrorRow4_C, 16, 4>,
                                  &anyRow<PackRow_NEON, PackRow_C, 16, 4, 3>,
                                  kTurn,
                                  static_cast<int>(sizeof kTurn / sizeof kTurn[0]),
                                  0};
  return kernels;
}
#endif

}  // namespace velmora::kernels
