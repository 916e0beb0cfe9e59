// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/yuv_layout.h"

namespace velmora::ndk {

YuvGeometry yuv_geometry(std::int32_t width, std::int32_t height, YuvLayout layout,
                         std::int32_t row_padding) {
  const std::int32_t chroma_width = (width + 1) / 2;
  const std::int32_t chroma_height = (height + 1) / 2;
  YuvGeometry g{};
  g.y_row_stride = width + row_padding;
  g.y_length = g.y_row_stride * (height - 1) + width;
  if (layout == YuvLayout::kI420) {
    g.uv_pixel_stride = 1;
    g.uv_row_stride = chroma_width + row_padding / 2;
    g.uv_length = g.uv_row_stride * (chroma_height - 1) + chroma_width;
    g.chroma_block = g.uv_length;
  } else {
    g.uv_pixel_stride = 2;
    // An odd width has one interleaved pair more than half its luma bytes.
    g.uv_row_stride = g.y_row_stride > 2 * chroma_width ? g.y_row_stride : 2 * chroma_width;
    g.chroma_block = g.uv_row_stride * (chroma_height - 1) + 2 * chroma_width;
    g.uv_length = g.chroma_block - 1;
  }
  return g;
}

}  // namespace velmora::ndk
