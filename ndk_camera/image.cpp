// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/image.h"

#include <string.h>

#include "ndk_camera/frame_pattern.h"

namespace velmora::ndk {
namespace {

// Allocates exactly `bytes` bytes, left uninitialised, so each plane is its own block with nothing
// after its last byte.
std::unique_ptr<std::uint8_t[]> block(std::int32_t bytes) {
  return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[static_cast<std::size_t>(bytes)]);
}

void fill_yuv(AImage& image, const ImageLayout& layout) {
  const YuvGeometry g = yuv_geometry(image.width, image.height, layout.layout, layout.row_padding);
  image.planes = 3;
  image.blocks[0] = block(g.y_length);
  image.data[0] = image.blocks[0].get();
  image.length[0] = g.y_length;
  image.row_stride[0] = g.y_row_stride;
  image.pixel_stride[0] = 1;
  // I420 gives U and V separate blocks. Every other layout shares one interleaved block, with NV21
  // putting V at the first byte and U at the second and the other layout doing the reverse, so
  // both plane pointers lie in one allocation one byte apart.
  if (layout.layout == YuvLayout::kI420) {
    image.blocks[1] = block(g.chroma_block);
    image.blocks[2] = block(g.chroma_block);
    image.data[1] = image.blocks[1].get();
    image.data[2] = image.blocks[2].get();
  } else {
    image.blocks[1] = block(g.chroma_block);
    std::uint8_t* pair = image.blocks[1].get();
    const bool v_first = layout.layout == YuvLayout::kNv21;
    image.data[1] = v_first ? pair + 1 : pair;
    image.data[2] = v_first ? pair : pair + 1;
  }
  // U and V get the same length and strides from the geometry in every layout.
  for (int plane = 1; plane < 3; ++plane) {
    image.length[plane] = g.uv_length;
    image.row_stride[plane] = g.uv_row_stride;
    image.pixel_stride[plane] = g.uv_pixel_stride;
  }
  // The pattern is drawn through the same pointers and strides the application will read, so a
  // reader that follows the reported strides sees exactly the pattern's values.
  draw_pattern(image.width, image.height, image.frame_number,
               PatternTarget{image.data[0], g.y_row_stride, image.data[1], image.data[2],
                             g.uv_row_stride, g.uv_pixel_stride});
}

// A JPEG of the stand-in is only its markers and the frame number: no
// capture here decodes one, and the reader's semantics do not depend on it.
void fill_jpeg(AImage& image) {
  const std::uint8_t bytes[] = {
      0xff, 0xd8, 0xff, 0xfe, 0x00, 0x0a, static_cast<std::uint8_t>(image.frame_number & 0xff),
      0,    0,    0,    0,    0,    0,    0xff,
      0xd9};
  // This is one plane with zero strides, and its length is the size of the byte array.
  image.planes = 1;
  image.blocks[0] = block(sizeof bytes);
  memcpy(image.blocks[0].get(), bytes, sizeof bytes);
  image.data[0] = image.blocks[0].get();
  image.length[0] = sizeof bytes;
  image.row_stride[0] = 0;
  image.pixel_stride[0] = 0;
}

}  // namespace

std::unique_ptr<AImage> make_image(std::int32_t width, std::int32_t height, std::int32_t format,
                                   const ImageLayout& layout, std::int64_t frame_number,
                                   std::int64_t timestamp_ns) {
  auto image = std::make_unique<AImage>();
  image->width = width;
  image->height = height;
  image->format = format;
  image->frame_number = frame_number;
  image->timestamp_ns = timestamp_ns;
  // Any format other than YUV_420_888 gets the JPEG content, and `layout` is then not used.
  if (format == AIMAGE_FORMAT_YUV_420_888) {
    fill_yuv(*image, layout);
  } else {
    fill_jpeg(*image);
  }
  return image;
}

}  // namespace velmora::ndk
