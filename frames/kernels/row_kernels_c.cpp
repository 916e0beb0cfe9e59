// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The plain reference rows: every kernel of every set equals these byte for
// byte, and the sets hand them the pixels their blocks leave over.
#include <cstring>

#include "frames/kernels/row_kernels.h"
#include "frames/kernels/row_kernels_variants.h"

namespace velmora::kernels {

namespace {

// Only the first three bytes are copied, so a fourth frame byte is dropped and the bitmap's alpha
// is always 255.
inline void putBitmapPixel(const uint8_t* in, uint8_t* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = 255;
}

void convertRow(const uint8_t* src, int channels, uint8_t* dst, int width) {
  for (int j = 0; j < width; ++j, src += channels, dst += 4) putBitmapPixel(src, dst);
}

// Bitmap pixel j reads frame pixel width-1-j, so with width 3 and 4-byte pixels pixel 0 reads
// offset 8; width 0 writes nothing.
void convertMirrorRow(const uint8_t* src, int channels, uint8_t* dst, int width) {
  for (int j = 0; j < width; ++j, dst += 4) {
    putBitmapPixel(src + static_cast<ptrdiff_t>(width - 1 - j) * channels, dst);
  }
}

// Inlined with a constant `channels` (RotateRows3_C), the copy of each pixel
// becomes a fixed-size move rather than a call.
void turnRows(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep, int channels,
              uint8_t* dst32, ptrdiff_t dst32Step, uint8_t* dstN, ptrdiff_t dstNStep, int rows,
              int width) {
  // Each output row k starts k pixels along the frame row and walks down the frame one row per
  // output pixel; a srcPixelStep of -3 makes row 2 start at src - 6.
  for (int k = 0; k < rows; ++k) {
    const uint8_t* in = src + k * srcPixelStep;
    uint8_t* outN = dstN + k * dstNStep;
    // A null dst32 skips the bitmap, but every frame pixel still goes to dstN, all `channels`
    // bytes of it.
    uint8_t* out32 = dst32 != nullptr ? dst32 + k * dst32Step : nullptr;
    for (int j = 0; j < width; ++j, in += srcRowStep, outN += channels) {
      std::memcpy(outN, in, static_cast<size_t>(channels));
      if (out32 != nullptr) putBitmapPixel(in, out32 + 4 * j);
    }
  }
}

}  // namespace

// The constant 3 lets turnRows inline with a fixed-size copy per pixel.
void RotateRows3_C(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep, uint8_t* dst32,
                   ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int rows, int width) {
  turnRows(src, srcRowStep, srcPixelStep, 3, dst32, dst32Step, dst3, dst3Step, rows, width);
}

void rotateRowsReference(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep,
                         int channels, uint8_t* dst32, ptrdiff_t dst32Step, uint8_t* dstN,
                         ptrdiff_t dstNStep, int rows, int width) {
  // Three-byte pixels take the specialised copy; any other width takes the general loop, with
  // identical results.
  if (channels == 3) {
    RotateRows3_C(src, srcRowStep, srcPixelStep, dst32, dst32Step, dstN, dstNStep, rows, width);
  } else {
    turnRows(src, srcRowStep, srcPixelStep, channels, dst32, dst32Step, dstN, dstNStep, rows,
             width);
  }
}

void ConvertRow3_C(const uint8_t* src, uint8_t* dst, int width) { convertRow(src, 3, dst, width); }

void ConvertRow4_C(const uint8_t* src, uint8_t* dst, int width) { convertRow(src, 4, dst, width); }

void ConvertMirrorRow3_C(const uint8_t* src, uint8_t* dst, int width) {
  convertMirrorRow(src, 3, dst, width);
}

void ConvertMirrorRow4_C(const uint8_t* src, uint8_t* dst, int width) {
  convertMirrorRow(src, 4, dst, width);
}

// Drops each bitmap pixel's alpha byte, reading 4 bytes and writing 3 per pixel.
void PackRow_C(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; ++j, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

const RowKernels& referenceRowKernels() {
  // Built once on first call; with no turn kernels, rotateRows falls back to the reference for
  // every turn, and the threshold of 0 means it never streams.
  static const RowKernels kernels{"C",
                                  &ConvertRow3_C,
                                  &ConvertRow4_C,
                                  &ConvertMirrorRow3_C,
                                  &ConvertMirrorRow4_C,
                                  &PackRow_C,
                                  nullptr,
                                  0,
                                  0};
  return kernels;
}

}  // namespace velmora::kernels
