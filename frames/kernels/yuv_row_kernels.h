// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Row functions of the YUV 4:2:0 to BGR conversion (frames/yuv_to_bgr.h),
// one set per instruction set: the plain C++ reference and the SIMD sets,
// picked once at run time like the delivery rows (row_kernels.h).
//
// A row function writes two rows of `width` 3-byte pixels (blue, green, red)
// from the two luma rows that share one chroma row: chroma sample j covers
// luma pixels 2j and 2j + 1 of both, so an odd width ends on a chroma sample
// of its own.  For an odd height's last row both luma rows and both
// destination rows are the same.  Every function takes any width (including
// 0) and reads exactly the bytes those pixels use (for the interleaved rows,
// both bytes of the last pair), so a plane may end right after them.
//
// The arithmetic (the reference defines it; every set equals it byte for
// byte).  With d_u = U - 128 and d_v = V - 128, each channel's chroma term is
// first taken in 128ths, each product rounded half up:
//   P_B = (29032 d_u + 64) >> 7
//   P_R = (22970 d_v + 64) >> 7
//   P_G = ((-5638 d_u + 64) >> 7) + ((-11700 d_v + 64) >> 7)
// and then split into whole steps to add and to take away,
//   p = clamp((P + 64) >> 7, 0, 255)    n = clamp((64 - P) >> 7, 0, 255),
// at most one of them not 0; the channel is clamp(Y + p - n, 0, 255).  `>>`
// rounds towards minus infinity.  The constants are 1.772, 1.402, 0.344136
// and 0.714136 in 16384ths.  A product is the rounded high half of (d << 8)
// times the constant over 2^15, which SSSE3's pmulhrsw and NEON's sqrdmulh
// compute; p and n are what a rounding, saturating narrow gives (pmulhrsw by
// +-256 and packuswb, or sqrshrun by 7), and the channel is two saturating
// byte operations on the luma (paddusb then psubusb, uqadd then uqsub), so
// the work per pixel is done in bytes and the chroma's once per two rows.
#ifndef VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_
#define VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/yuv_to_bgr.h"

namespace velmora::kernels {

// The fixed-point constants above.
constexpr int kYuvBlueFromU = 29032;
constexpr int kYuvRedFromV = 22970;
constexpr int kYuvGreenFromU = -5638;
constexpr int kYuvGreenFromV = -11700;

struct YuvRowKernels {
  const char* name;
  // Chroma interleaved V first (NV21): vu holds V0 U0 V1 U1 ...
  void (*nv21Rows)(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
  // Chroma interleaved U first (NV12): uv holds U0 V0 U1 V1 ...
  void (*nv12Rows)(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
  // Chroma planar (I420 and YV12 rows): u and v each hold one byte a sample.
  void (*planarRows)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                     uint8_t* bgr0, uint8_t* bgr1, int width);
};

// The plain reference: what every other set must equal byte for byte.
const YuvRowKernels& referenceYuvRowKernels();

// The fastest set this processor runs, chosen once on first use.
const YuvRowKernels& yuvRowKernels();

// The reference first, then every SIMD set built in that this processor
// runs, slower before faster.
std::vector<const YuvRowKernels*> availableYuvRowKernels();

// convertYuvToBgr with the rows of `set`.  The layout is read once from the
// planes: NV21, NV12 and planar run the set's rows, any other pixel stride
// the reference's strided rows.
void convertYuvToBgrWith(const YuvRowKernels& set, const YuvPlanes& src, int width, int height,
                         uint8_t* dst, ptrdiff_t dstStride);

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_
