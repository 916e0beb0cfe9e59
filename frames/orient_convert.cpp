// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/orient_convert.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// Rows are swapped through the stack, a slice at a time, so that no frame
// size needs memory of its own.
void swapRows(uint8_t* a, uint8_t* b, size_t bytes) {
  uint8_t slice[2048];
  while (bytes > 0) {
    const size_t n = std::min(bytes, sizeof slice);
    std::memcpy(slice, a, n);
    std::memcpy(a, b, n);
    std::memcpy(b, slice, n);
    a += n;
    b += n;
    bytes -= n;
  }
}

void reversePixels(uint8_t* row, int cols, int channels) {
  uint8_t* left = row;
  uint8_t* right = row + static_cast<ptrdiff_t>(cols - 1) * channels;
  for (; left < right; left += channels, right -= channels) {
    std::swap_ranges(left, left + channels, right);
  }
}

class InPlacePass {
 public:
  InPlacePass(const PixelPlane& frame, int32_t flipCode, const BitmapPixels& bitmap,
              const kernels::RowKernels& kernels)
      : frame_(frame),
        bitmap_(bitmap),
        kernels_(kernels),
        vertical_(flipCode <= 0),
        mirror_(flipCode != 0),
        rowBytes_(static_cast<size_t>(frame.cols) * frame.channels) {}

  void run() const {
    for (int top = 0; top < frame_.rows; ++top) {
      const int bottom = vertical_ ? frame_.rows - 1 - top : top;
      if (bottom < top) break;
      orientRows(top, bottom);
    }
  }

 private:
  // Rows `a` and `b` (the same row when the flip keeps rows in place) trade
  // places when the flip is vertical, and both are mirrored when it mirrors.
  void orientRows(int a, int b) const {
    uint8_t* rowA = frame_.row(a);
    uint8_t* rowB = frame_.row(b);
    const int cols = frame_.cols;
    const bool pair = a != b;
    if (bitmap_.words != nullptr && mirror_ && frame_.channels == 3) {
      // The mirrored bitmap row, still in the cache, packs back into the
      // frame row faster than three-byte pixels reverse in place.
      kernels_.convertMirrorRow3(rowB, bitmap_.row(a), cols);
      if (pair) kernels_.convertMirrorRow3(rowA, bitmap_.row(b), cols);
      kernels_.packRow(bitmap_.row(a), rowA, cols);
      if (pair) kernels_.packRow(bitmap_.row(b), rowB, cols);
      return;
    }
    if (bitmap_.words != nullptr) {
      // The bitmap rows come from the rows as read, before they move.
      convert(rowB, bitmap_.row(a));
      if (pair) convert(rowA, bitmap_.row(b));
    }
    if (pair) swapRows(rowA, rowB, rowBytes_);
    if (mirror_) {
      reversePixels(rowA, cols, frame_.channels);
      if (pair) reversePixels(rowB, cols, frame_.channels);
    }
  }

  // A frame row to a bitmap row, mirrored when the flip mirrors.
  void convert(const uint8_t* src, uint8_t* dst) const {
    if (frame_.channels == 3) {
      (mirror_ ? kernels_.convertMirrorRow3 : kernels_.convertRow3)(src, dst, frame_.cols);
    } else {
      (mirror_ ? kernels_.convertMirrorRow4 : kernels_.convertRow4)(src, dst, frame_.cols);
    }
  }

  PixelPlane frame_;
  BitmapPixels bitmap_;
  const kernels::RowKernels& kernels_;
  bool vertical_;
  bool mirror_;
  size_t rowBytes_;
};

// Output (i, j) takes frame pixel (r0 + dr*j, c0 + dc*i): output rows are
// frame columns, read top to bottom or bottom to top, left to right or right
// to left as the flip asks.
void rotate(const PixelPlane& asRead, const PixelPlane& shown, int32_t flipCode,
            const BitmapPixels& bitmap, const kernels::RowKernels& kernels) {
  const int n = asRead.channels;
  const bool upward = flipCode == 0;
  const bool leftward = flipCode <= 0;
  const uint8_t* origin = asRead.row(upward ? asRead.rows - 1 : 0) +
                          static_cast<ptrdiff_t>(leftward ? asRead.cols - 1 : 0) * n;
  kernels::rotateRows(kernels, origin, upward ? -asRead.step : asRead.step, leftward ? -n : n, n,
                      bitmap.words != nullptr ? bitmap.row(0) : nullptr, bitmap.step(),
                      shown.row(0), shown.step, shown.rows, shown.cols);
}

}  // namespace

void orientAndConvert(const PixelPlane& asRead, const PixelPlane& shown, bool rotateFrame,
                      int32_t flipCode, const BitmapPixels& bitmap,
                      const kernels::RowKernels& kernels) noexcept {
  if (rotateFrame) {
    rotate(asRead, shown, flipCode, bitmap, kernels);
  } else {
    InPlacePass(shown, flipCode, bitmap, kernels).run();
  }
}

}  // namespace velmora
