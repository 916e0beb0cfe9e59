// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/bitmap_transfer.h"

namespace velmora {

// step[0] is the row pitch in bytes, which can exceed cols times channels when the frame is a view
// into a larger matrix.
PixelPlane eightBitPlane(const cv::Mat& frame) {
  if (frame.empty() || frame.dims != 2 || frame.depth() != CV_8U) return {};
  return {frame.data, static_cast<ptrdiff_t>(frame.step[0]), frame.rows, frame.cols,
          frame.channels()};
}

// Widening width and height to int64 compares them with OpenCV's int sizes without sign
// conversion.
bool frameFitsBitmap(const PixelPlane& frame, const BitmapPixels& bitmap) {
  return frame.data != nullptr && frame.channels >= 3 && bitmap.words != nullptr &&
         static_cast<int64_t>(bitmap.width) == frame.cols &&
         static_cast<int64_t>(bitmap.height) == frame.rows && bitmap.stride32 >= bitmap.width;
}

// Each pass restarts from the row bases, so padding at the end of a row is never read or written.
void convertBgrToBitmap(const uint8_t* src, size_t srcStep, int channels, uint32_t* dst,
                        size_t dstStride32, uint32_t width, uint32_t height) {
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* in = src;
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    for (uint32_t column = 0; column < width; ++column) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      // With four channels, in skips the fourth source byte, which is never copied.
      out[3] = 255;
      in += channels;
      out += 4;
    }
    // srcStep counts bytes while dstStride32 counts 32-bit words, so a stride32 of 640 moves dst
    // by 2560 bytes.
    src += srcStep;
    dst += dstStride32;
  }
}

void copyFrameToBitmap(const PixelPlane& frame, const BitmapPixels& bitmap) {
  if (!frameFitsBitmap(frame, bitmap)) return;
  convertBgrToBitmap(frame.data, static_cast<size_t>(frame.step), frame.channels, bitmap.words,
                     bitmap.stride32, bitmap.width, bitmap.height);
}

}  // namespace velmora
