// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The row functions of each instruction set, for the sets and the dispatch.
// The reference functions take any width.  A SIMD function is a whole-block
// kernel: it converts or turns a whole number of its blocks and nothing else,
// and the sets (row_kernels_sets.cpp) hand the remaining pixels to the
// reference, as rotateRows() (row_kernels_turn.cpp) does for the turn.
#ifndef VELMORA_FRAMES_KERNELS_ROW_KERNELS_VARIANTS_H_
#define VELMORA_FRAMES_KERNELS_ROW_KERNELS_VARIANTS_H_

#include <cstddef>
#include <cstdint>

#include "frames/kernels/row_kernels.h"

namespace velmora::kernels {

void ConvertRow3_C(const uint8_t* src, uint8_t* dst, int width);
void ConvertRow4_C(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow3_C(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow4_C(const uint8_t* src, uint8_t* dst, int width);
void PackRow_C(const uint8_t* src, uint8_t* dst, int width);
// rotateRowsReference() for 3-byte pixels: what the turn kernels match.
void RotateRows3_C(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep, uint8_t* dst32,
                   ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int rows, int width);

#if defined(__x86_64__) || defined(__i386__)
#define VELMORA_KERNELS_HAVE_SSSE3 1
// Compiled for SSSE3 alone; call only when the processor has it.  Widths are
// multiples of 16 pixels (4 for ConvertRow4 and ConvertMirrorRow4).
void ConvertRow3_SSSE3(const uint8_t* src, uint8_t* dst, int width);
void ConvertRow4_SSSE3(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow3_SSSE3(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow4_SSSE3(const uint8_t* src, uint8_t* dst, int width);
void PackRow_SSSE3(const uint8_t* src, uint8_t* dst, int width);
// Bands of 16 and of 4 output rows, widths multiples of 4 pixels.
void TurnBand16_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                      uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16Left_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                          ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
// TurnBand16 storing the bitmap's whole cache lines with streaming stores
// (rows 16-byte aligned; others take TurnBand16's stores), fenced once.
void TurnBand16Streaming_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                               ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16StreamingLeft_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                                   ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                   int width);
void TurnBand4_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand4Left_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                         ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
const RowKernels& ssse3RowKernels();

#define VELMORA_KERNELS_HAVE_AVX2 1
// Compiled for AVX2; call only when the processor has it.  The 16-row bands
// of the SSSE3 set with two frame rows to a register (the SSSE3 band turns
// what is left past the last 16-pixel tile).
void TurnBand16_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16Left_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                         ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16Streaming_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                              ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16StreamingLeft_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                                  ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                  int width);
const RowKernels& avx2RowKernels();
#endif

#if defined(__aarch64__) || defined(__ARM_NEON) || defined(__arm__)
#define VELMORA_KERNELS_HAVE_NEON 1
// Compiled for NEON alone; on 32-bit ARM call only when the processor has it.
// Row widths are multiples of 16 pixels.
void ConvertRow3_NEON(const uint8_t* src, uint8_t* dst, int width);
void ConvertRow4_NEON(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow3_NEON(const uint8_t* src, uint8_t* dst, int width);
void ConvertMirrorRow4_NEON(const uint8_t* src, uint8_t* dst, int width);
void PackRow_NEON(const uint8_t* src, uint8_t* dst, int width);
// Bands of 16 output rows by 16-pixel tiles, of 16 rows by 8-pixel tiles and
// of 8 rows by 8-pixel tiles; widths multiples of the tile.
void TurnBand16x16_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                        ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16x16Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                            ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16x8_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                       ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand16x8Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                           ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand8x8_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                      uint8_t* dst3, ptrdiff_t dst3Step, int width);
void TurnBand8x8Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                          ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width);
const RowKernels& neonRowKernels();
#endif

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_ROW_KERNELS_VARIANTS_H_
