// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The YUV row functions of each instruction set, for the sets and the
// dispatch.  A SIMD file holds whole-block kernels only: each converts a
// whole number of its blocks from the start of the two rows, and one generic
// wrapper (yuv_row_kernels_sets.cpp) hands the pixels after the last whole
// block to the reference row of the same layout.
#ifndef VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_
#define VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_

#include <cstddef>
#include <cstdint>

#include "frames/kernels/yuv_row_kernels.h"

namespace velmora::kernels {

using InterleavedYuvRows = void (*)(const uint8_t* y0, const uint8_t* y1, const uint8_t* pairs,
                                    uint8_t* bgr0, uint8_t* bgr1, int width);
using PlanarYuvRows = void (*)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, uint8_t* bgr0, uint8_t* bgr1, int width);

void YuvNv21Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
void YuvNv12Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
void YuvPlanarRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                     uint8_t* bgr0, uint8_t* bgr1, int width);
// Any chroma pixel stride: sample j is u[j * pixelStride], v[j * pixelStride].
void YuvStridedRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                      int pixelStride, uint8_t* bgr0, uint8_t* bgr1, int width);

// The whole-block kernels below take a `width` that is a positive multiple
// of their block; the chroma of pixel j is at pairs + j (interleaved) or at
// u + j / 2 and v + j / 2 (planar), as in the rows of yuv_row_kernels.h.

#if defined(__x86_64__) || defined(__i386__)
#define VELMORA_YUV_KERNELS_HAVE_X86 1
// Each compiled for its own instruction set alone; call only when the
// processor has it.
constexpr int kSsse3YuvBlock = 16;
void YuvNv21Blocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                         uint8_t* bgr1, int width);
void YuvNv12Blocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                         uint8_t* bgr1, int width);
void YuvPlanarBlocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint8_t* bgr0, uint8_t* bgr1, int width);
const YuvRowKernels& ssse3YuvRowKernels();

constexpr int kAvx2YuvBlock = 32;
void YuvNv21Blocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                        uint8_t* bgr1, int width);
void YuvNv12Blocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                        uint8_t* bgr1, int width);
void YuvPlanarBlocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                          uint8_t* bgr0, uint8_t* bgr1, int width);
const YuvRowKernels& avx2YuvRowKernels();
#endif

#if defined(__aarch64__) || defined(__ARM_NEON) || defined(__arm__)
#define VELMORA_YUV_KERNELS_HAVE_NEON 1
// Compiled for NEON alone; on 32-bit ARM call only when the processor has it.
constexpr int kNeonYuvBlock = 32;
void YuvNv21Blocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                        uint8_t* bgr1, int width);
void YuvNv12Blocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                        uint8_t* bgr1, int width);
void YuvPlanarBlocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                          uint8_t* bgr0, uint8_t* bgr1, int width);
const YuvRowKernels& neonYuvRowKernels();
#endif

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_
