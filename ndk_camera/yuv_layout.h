// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Where the planes of a YUV_420_888 image lie, as phones lay them out: the
// luma plane first, rows `row_padding` bytes longer than the picture, then
// either one block of interleaved chroma (NV21: V first, NV12: U first,
// pixel stride 2, rows as long as the luma rows) or two planar chroma
// planes (I420: pixel stride 1, rows half as long).  A plane's length ends
// at its last sample: its last row is not padded, and an interleaved plane
// is one byte shorter than its block.
#ifndef VELMORA_NDK_CAMERA_YUV_LAYOUT_H_
#define VELMORA_NDK_CAMERA_YUV_LAYOUT_H_

#include <cstdint>

namespace velmora::ndk {

enum class YuvLayout { kNv21 = 0, kNv12 = 1, kI420 = 2 };

struct YuvGeometry {
  std::int32_t y_row_stride;
  std::int32_t y_length;
  std::int32_t uv_row_stride;
  std::int32_t uv_pixel_stride;
  // Each chroma plane's length in bytes.
  std::int32_t uv_length;
  // Bytes of the block holding both chroma planes when interleaved, of
  // each chroma plane when planar.
  std::int32_t chroma_block;
};

YuvGeometry yuv_geometry(std::int32_t width, std::int32_t height, YuvLayout layout,
                         std::int32_t row_padding);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_YUV_LAYOUT_H_
