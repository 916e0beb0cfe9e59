// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Frame and bitmap pixels as plain memory, for the code that runs while the
// script's bitmap is acquired and may call neither OpenCV nor the runtime.
#ifndef VELMORA_FRAMES_PIXEL_PLANE_H_
#define VELMORA_FRAMES_PIXEL_PLANE_H_

#include <cstddef>
#include <cstdint>

namespace velmora {

// `rows` rows of `cols` pixels of `channels` bytes, rows `step` bytes apart.
struct PixelPlane {
  uint8_t* data = nullptr;
  ptrdiff_t step = 0;
  int rows = 0;
  int cols = 0;
  int channels = 0;

  uint8_t* row(int r) const { return data + r * step; }
};

// The script's bitmap: `height` rows of `width` 32-bit pixels (bytes blue,
// green, red, alpha), rows `stride32` words apart.  Null `words` stands for
// no bitmap.
struct BitmapPixels {
  uint32_t* words = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride32 = 0;

  ptrdiff_t step() const { return static_cast<ptrdiff_t>(stride32) * 4; }
  uint8_t* row(int r) const { return reinterpret_cast<uint8_t*>(words) + r * step(); }
};

}  // namespace velmora

#endif  // VELMORA_FRAMES_PIXEL_PLANE_H_
