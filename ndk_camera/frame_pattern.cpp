// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/frame_pattern.h"

namespace velmora::ndk {

void draw_pattern(std::int32_t width, std::int32_t height, std::int64_t frame_number,
                  const PatternTarget& target) {
  // Only the frame number's low byte matters modulo 256 (3, 5 and 7 are
  // below 256), which keeps the arithmetic in int for any frame.
  const int n = static_cast<int>(frame_number & 0xff);
  for (std::int32_t row = 0; row < height; ++row) {
    std::uint8_t* line = target.y + static_cast<std::ptrdiff_t>(row) * target.y_row_stride;
    for (std::int32_t x = 0; x < width; ++x) {
      line[x] = static_cast<std::uint8_t>((x + 2 * row + 3 * n) & 0xff);
    }
  }
  const std::int32_t chroma_width = (width + 1) / 2;
  const std::int32_t chroma_height = (height + 1) / 2;
  for (std::int32_t cy = 0; cy < chroma_height; ++cy) {
    const std::ptrdiff_t row_start = static_cast<std::ptrdiff_t>(cy) * target.uv_row_stride;
    const std::uint8_t v = static_cast<std::uint8_t>((4 * cy + 7 * n + 192) & 0xff);
    for (std::int32_t cx = 0; cx < chroma_width; ++cx) {
      const std::ptrdiff_t at =
          row_start + static_cast<std::ptrdiff_t>(cx) * target.uv_pixel_stride;
      target.u[at] = static_cast<std::uint8_t>((4 * cx + 5 * n + 64) & 0xff);
      target.v[at] = v;
    }
  }
}

}  // namespace velmora::ndk
