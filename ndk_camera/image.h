// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// One image a reader holds: queued for the application, acquired by it, or
// orphaned (still acquired when its reader was deleted).  Each plane is its
// own allocation of exactly the plane's length (an interleaved pair shares
// one), so that reading past a plane's end is caught by AddressSanitizer as
// it would fault on a phone.
#ifndef VELMORA_NDK_CAMERA_IMAGE_H_
#define VELMORA_NDK_CAMERA_IMAGE_H_

#include <media/NdkImage.h>
#include <media/NdkImageReader.h>

#include <cstdint>
#include <memory>

#include "ndk_camera/media_state.h"

struct AImage {
  // Null once the image is orphaned.
  AImageReader* reader = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;
  std::int64_t timestamp_ns = 0;
  std::int64_t frame_number = 0;
  int planes = 0;
  std::uint8_t* data[3] = {};
  std::int32_t length[3] = {};
  std::int32_t row_stride[3] = {};
  std::int32_t pixel_stride[3] = {};
  std::unique_ptr<std::uint8_t[]> blocks[3];
};

namespace velmora::ndk {

// A new image of frame `frame_number` in the reader's size and format, drawn
// in `layout`; not yet queued.
std::unique_ptr<AImage> make_image(std::int32_t width, std::int32_t height, std::int32_t format,
                                   const ImageLayout& layout, std::int64_t frame_number,
                                   std::int64_t timestamp_ns);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_IMAGE_H_
