// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Row functions of frame delivery, one set per instruction set: the plain
// C++ reference and a SIMD variant for each processor family the library
// ships on.  Every function of every set takes any width (including 0), reads
// only the source pixels it converts and writes only the destination pixels
// it produces, so rows may end right at the edge of mapped memory.
//
// Pixel formats: a frame pixel is `channels` bytes of which the first three
// are blue, green, red; a bitmap pixel is four bytes blue, green, red, 255.
#ifndef VELMORA_FRAMES_KERNELS_ROW_KERNELS_H_
#define VELMORA_FRAMES_KERNELS_ROW_KERNELS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::kernels {

using RowFunction = void (*)(const uint8_t* src, uint8_t* dst, int width);

// Turns one band of `TurnKernel::rows` output rows, `width` pixels long and a
// whole number of `TurnKernel::columns`: output pixel (k, j) is the 3-byte
// frame pixel at src + j*srcRowStep + k*(3 or -3), written as a bitmap pixel
// to dst32 + k*dst32Step + 4*j and as a frame pixel to dst3 + k*dst3Step +
// 3*j.  A kernel gets the whole band so that it can choose how to store it.
using TurnBandFunction = void (*)(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                                  ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                  int width);

struct TurnKernel {
  int rows;
  int columns;
  TurnBandFunction rightward;  // output row k takes frame column c0 + k
  TurnBandFunction leftward;   // output row k takes frame column c0 - k
  // The same bands writing the bitmap's whole cache lines past the caches
  // (nullptr where the kernel has no such variant), for frames too large to
  // stay cached, where reading each line before writing it costs more.
  TurnBandFunction streamingRightward;
  TurnBandFunction streamingLeftward;
};

struct RowKernels {
  const char* name;
  // Frame row of `width` pixels (3 or 4 bytes each) to bitmap pixels.
  RowFunction convertRow3;
  RowFunction convertRow4;
  // The same, right to left: bitmap pixel j takes frame pixel width-1-j.
  RowFunction convertMirrorRow3;
  RowFunction convertMirrorRow4;
  // Bitmap pixels back to 3-byte frame pixels (the alpha byte is dropped).
  RowFunction packRow;
  // The set's turn kernels, tallest band first and, among kernels of one
  // band height, the longest block first; rotateRows() drives them.  The
  // reference has none.
  const TurnKernel* turnKernels;
  int turnKernelCount;
  // Turns of at least this many output pixels use the kernels' streaming
  // variants; 0 for never.
  int64_t turnStreamingPixels;
};

// The plain reference: what every other set must equal byte for byte.
const RowKernels& referenceRowKernels();

// The fastest set this processor runs, chosen once on first use.
const RowKernels& rowKernels();

// The reference first, then every SIMD set built in that this processor runs.
std::vector<const RowKernels*> availableRowKernels();

// Gathers `rows` output rows of `width` pixels each from a frame of
// `channels`-byte pixels (at least 3): output pixel (k, j) is the frame pixel
// at src + j*srcRowStep + k*srcPixelStep (srcPixelStep is channels or
// -channels), written as a bitmap pixel to dst32 + k*dst32Step + 4*j, unless
// dst32 is null, and as a frame pixel to dstN + k*dstNStep + channels*j.
void rotateRowsReference(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep,
                         int channels, uint8_t* dst32, ptrdiff_t dst32Step, uint8_t* dstN,
                         ptrdiff_t dstNStep, int rows, int width);

// The same, with the turn kernels of `set` wherever they apply (3-byte pixels
// into a bitmap) and the reference for the rest.
void rotateRows(const RowKernels& set, const uint8_t* src, ptrdiff_t srcRowStep,
                ptrdiff_t srcPixelStep, int channels, uint8_t* dst32, ptrdiff_t dst32Step,
                uint8_t* dstN, ptrdiff_t dstNStep, int rows, int width);

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_ROW_KERNELS_H_
