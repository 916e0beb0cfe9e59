// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A camera's YUV 4:2:0 picture to the 3-byte blue, green, red pixels the
// rest of frame delivery works on.
//
// Colour: full-range BT.601, the JPEG (JFIF) convention.  Y, Cb and Cr all
// use 0..255, chroma is centred on 128, and with Kr = 0.299, Kb = 0.114
//   R = Y + 1.402 (Cr - 128)
//   G = Y - 0.344136 (Cb - 128) - 0.714136 (Cr - 128)
//   B = Y + 1.772 (Cb - 128)
// That is the data space Android asks the camera to fill YUV_420_888 image
// readers with: AImageReader_new maps AIMAGE_FORMAT_YUV_420_888 to
// HAL_DATASPACE_V0_JFIF (AOSP frameworks/av media/ndk/NdkImageReader.cpp,
// through mapPublicFormatToHalDataspace in frameworks/native
// libs/ui/PublicFormat.cpp; the API 24 reader through the same mapping in
// android_view_Surface), and V0_JFIF is STANDARD_BT601_625 |
// TRANSFER_SMPTE_170M | RANGE_FULL (hardware/interfaces
// graphics/common/1.0/types.hal), the 625-line standard's luma weights being
// Kr = 0.299, Kb = 0.114.  The camera, not this code, decides the data space
// of the bytes; a device that filled YUV_420_888 with limited-range BT.601
// would come out with slightly washed-out contrast, not with wrong hues.
//
// The arithmetic is fixed point, defined exactly by the plain C++ rows in
// frames/kernels/yuv_row_kernels_c.cpp, which every SIMD row equals byte for
// byte; each byte is within 1 of the formula above rounded to the nearest
// integer and clamped to 0..255.
#ifndef VELMORA_FRAMES_YUV_TO_BGR_H_
#define VELMORA_FRAMES_YUV_TO_BGR_H_

#include <cstddef>
#include <cstdint>

namespace velmora {

// One YUV 4:2:0 picture as a camera hands it out: luma at full resolution,
// chroma at half resolution both ways (odd sizes round up); U and V share
// their row stride and pixel stride (1: planar as I420, 2: interleaved as
// NV12 when v == u + 1, NV21 when u == v + 1).
struct YuvPlanes {
  const uint8_t* y;
  ptrdiff_t yRowStride;
  const uint8_t* u;
  const uint8_t* v;
  ptrdiff_t uvRowStride;
  int uvPixelStride;
};

// Converts width x height pixels into 8-bit blue, green, red, rows dstStride bytes apart.
// Reads only the bytes of the picture's pixels: the last row of a plane may
// end right where the picture's pixels end.  Any pixel stride of at least 1
// is taken; the NV21, NV12 and planar layouts run the vector rows.
void convertYuvToBgr(const YuvPlanes& src, int width, int height, uint8_t* dst,
                     ptrdiff_t dstStride);

}  // namespace velmora

#endif  // VELMORA_FRAMES_YUV_TO_BGR_H_
