// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// One image handed out by an image reader, and its planes.
#ifndef VELMORA_NDK_API_MEDIA_IMAGE_H
#define VELMORA_NDK_API_MEDIA_IMAGE_H

#include <stdint.h>

#include "NdkMediaError.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AImage AImage;

// YUV_420_888 images have three planes, always Y, U (Cb), V (Cr) in that
// order; Y has pixel stride 1 and U and V share their row and pixel strides.
enum AIMAGE_FORMATS {
  AIMAGE_FORMAT_RGBA_8888 = 0x1,
  AIMAGE_FORMAT_RGBX_8888 = 0x2,
  AIMAGE_FORMAT_RGB_888 = 0x3,
  AIMAGE_FORMAT_RGB_565 = 0x4,
  AIMAGE_FORMAT_RGBA_FP16 = 0x16,
  AIMAGE_FORMAT_YUV_420_888 = 0x23,
  AIMAGE_FORMAT_JPEG = 0x100,
  AIMAGE_FORMAT_RAW16 = 0x20,
  AIMAGE_FORMAT_RAW_PRIVATE = 0x24,
  AIMAGE_FORMAT_RAW10 = 0x25,
  AIMAGE_FORMAT_RAW12 = 0x26,
  AIMAGE_FORMAT_DEPTH16 = 0x44363159,
  AIMAGE_FORMAT_DEPTH_POINT_CLOUD = 0x101,
  AIMAGE_FORMAT_PRIVATE = 0x22
};

// right and bottom are exclusive.
typedef struct AImageCropRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} AImageCropRect;

// Gives the image back to its reader.
void AImage_delete(AImage* image);

media_status_t AImage_getWidth(const AImage* image, int32_t* width);
media_status_t AImage_getHeight(const AImage* image, int32_t* height);
media_status_t AImage_getFormat(const AImage* image, int32_t* format);
media_status_t AImage_getCropRect(const AImage* image, AImageCropRect* rect);
media_status_t AImage_getTimestamp(const AImage* image, int64_t* timestampNs);
media_status_t AImage_getNumberOfPlanes(const AImage* image, int32_t* numPlanes);
media_status_t AImage_getPlanePixelStride(const AImage* image, int planeIdx, int32_t* pixelStride);
media_status_t AImage_getPlaneRowStride(const AImage* image, int planeIdx, int32_t* rowStride);
// The data stays the image's; dataLength is the plane's length in bytes.
media_status_t AImage_getPlaneData(const AImage* image, int planeIdx, uint8_t** data,
                                   int* dataLength);

#ifdef __cplusplus
}
#endif

#endif
