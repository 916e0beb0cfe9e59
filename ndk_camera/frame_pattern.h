// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The picture every stand-in camera produces, a pure function of the pixel's
// place and the frame number, so that a test can compute every pixel it
// should get:
//
//   Y(x, y)   = (x + 2y + 3n) mod 256
//   U(cx, cy) = (4cx + 5n + 64) mod 256      (varies across only)
//   V(cx, cy) = (4cy + 7n + 192) mod 256     (varies down only)
//
// for frame n, luma pixel (x, y) and chroma sample (cx, cy) of the
// half-resolution chroma planes.  Luma, U and V all run through their whole
// range, neighbouring chroma samples differ, and U and V differ in
// direction, so a conversion that swaps U and V, reads chroma at the wrong
// place or clips wrongly gets different colours.
#ifndef VELMORA_NDK_CAMERA_FRAME_PATTERN_H_
#define VELMORA_NDK_CAMERA_FRAME_PATTERN_H_

#include <cstdint>

namespace velmora::ndk {

struct PatternTarget {
  std::uint8_t* y;
  std::int32_t y_row_stride;
  std::uint8_t* u;
  std::uint8_t* v;
  std::int32_t uv_row_stride;
  std::int32_t uv_pixel_stride;
};

// Writes frame `frame_number` at width x height into `target`, touching no
// byte past any plane's last sample.
void draw_pattern(std::int32_t width, std::int32_t height, std::int64_t frame_number,
                  const PatternTarget& target);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_FRAME_PATTERN_H_
