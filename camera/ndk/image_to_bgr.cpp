// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/image_to_bgr.h"

#include <cstdint>

#include "frames/yuv_to_bgr.h"

namespace velmora::camera {

namespace {

// One plane's pointer, byte length and strides as the NDK reports them, widened to 64 bits for the
// bounds arithmetic in holds.
struct Plane {
  const uint8_t* data = nullptr;
  int64_t length = 0;
  int64_t rowStride = 0;
  int32_t pixelStride = 0;
};

// Fills plane only when all three queries succeed and the pointer and both strides are positive;
// on failure plane keeps what it held.
bool readPlane(const AImage* image, int index, Plane* plane) {
  uint8_t* data = nullptr;
  int length = 0;
  int32_t rowStride = 0;
  int32_t pixelStride = 0;
  if (AImage_getPlaneData(image, index, &data, &length) != AMEDIA_OK ||
      AImage_getPlaneRowStride(image, index, &rowStride) != AMEDIA_OK ||
      AImage_getPlanePixelStride(image, index, &pixelStride) != AMEDIA_OK || data == nullptr ||
      rowStride <= 0 || pixelStride <= 0) {
    return false;
  }
  *plane = {data, length, rowStride, pixelStride};
  return true;
}

// Whether a plane of `columns` x `rows` samples lies within its length; the
// last row need not be padded out to the row stride.
bool holds(const Plane& plane, int64_t columns, int64_t rows) {
  // Offset of the last sample plus one; e.g. 640x480 luma with row stride 640 and pixel stride 1
  // needs 479*640 + 639 + 1 = 307200 bytes.
  return plane.length >= (rows - 1) * plane.rowStride + (columns - 1) * plane.pixelStride + 1;
}

}  // namespace

bool convertImageToBgr(const AImage* image, cv::OutputArray out) {
  int32_t format = 0;
  int32_t planes = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (AImage_getFormat(image, &format) != AMEDIA_OK || format != AIMAGE_FORMAT_YUV_420_888 ||
      AImage_getNumberOfPlanes(image, &planes) != AMEDIA_OK || planes != 3 ||
      AImage_getWidth(image, &width) != AMEDIA_OK ||
      AImage_getHeight(image, &height) != AMEDIA_OK || width <= 0 || height <= 0) {
    return false;
  }
  Plane y;
  Plane u;
  Plane v;
  if (!readPlane(image, 0, &y) || !readPlane(image, 1, &u) || !readPlane(image, 2, &v)) {
    return false;
  }
  // Chroma is halved and rounded up, so a 5-pixel-wide image has 3 chroma columns and an odd last
  // column still gets a sample.
  const int64_t chromaWidth = (int64_t{width} + 1) / 2;
  const int64_t chromaHeight = (int64_t{height} + 1) / 2;
  // YuvPlanes takes no luma pixel stride and a single row and pixel stride for both chroma planes,
  // so luma samples must be adjacent and the two chroma planes must agree.
  if (y.pixelStride != 1 || u.rowStride != v.rowStride || u.pixelStride != v.pixelStride ||
      !holds(y, width, height) || !holds(u, chromaWidth, chromaHeight) ||
      !holds(v, chromaWidth, chromaHeight)) {
    return false;
  }
  // Every check has passed before this point, so a refused image leaves out untouched.
  out.create(height, width, CV_8UC3);
  cv::Mat bgr = out.getMat();
  const YuvPlanes source{y.data, static_cast<ptrdiff_t>(y.rowStride), u.data,
                         v.data, static_cast<ptrdiff_t>(u.rowStride), u.pixelStride};
  // Passes the destination's own row stride rather than assuming rows of exactly width * 3 bytes.
  convertYuvToBgr(source, width, height, bgr.data, static_cast<ptrdiff_t>(bgr.step));
  return true;
}

}  // namespace velmora::camera
