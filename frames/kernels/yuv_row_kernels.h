// Row functions of the YUV 4:2:0 to BGR conversion (frames/yuv_to_bgr.h),
// one set per instruction set: the plain C++ reference and the SIMD sets,
// picked once at run time like the delivery rows (row_kernels.h).
//
// A row function writes `width` 3-byte pixels (blue, green, red) from one
// luma row and the chroma row beside it: chroma sample j covers luma pixels
// 2j and 2j + 1, so an odd width ends on a chroma sample of its own.  Every
// function takes any width (including 0) and reads exactly the bytes those
// pixels use (for the interleaved rows, both bytes of the last pair), so a
// plane may end right after them.
//
// The arithmetic (the reference defines it; every set equals it byte for
// byte).  With d_u = U - 128 and d_v = V - 128, each chroma term is in
// 64ths, rounded half up:
//   T_B = (14516 d_u + 64) >> 7
//   T_R = (11485 d_v + 64) >> 7
//   T_G = ((-2819 d_u + 64) >> 7) + ((-5850 d_v + 64) >> 7)
// and each channel is clamp((64 Y + T + 32) >> 6, 0, 255), `>>` rounding
// towards minus infinity.  The constants are 1.772, 1.402, 0.344136 and
// 0.714136 in 8192ths.  A term is the rounded product of (d << 8) and the
// constant over 2^15, which is what SSSE3's pmulhrsw and NEON's sqrdmulh
// compute, and every sum stays within 16 bits.
#ifndef VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_
#define VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/yuv_to_bgr.h"

namespace velmora::kernels {

// The fixed-point constants above.
constexpr int kYuvBlueFromU = 14516;
constexpr int kYuvRedFromV = 11485;
constexpr int kYuvGreenFromU = -2819;
constexpr int kYuvGreenFromV = -5850;

struct YuvRowKernels {
  const char* name;
  // Chroma interleaved V first (NV21): vu holds V0 U0 V1 U1 ...
  void (*nv21Row)(const uint8_t* y, const uint8_t* vu, uint8_t* bgr, int width);
  // Chroma interleaved U first (NV12): uv holds U0 V0 U1 V1 ...
  void (*nv12Row)(const uint8_t* y, const uint8_t* uv, uint8_t* bgr, int width);
  // Chroma planar (I420 and YV12 rows): u and v each hold one byte a sample.
  void (*planarRow)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr, int width);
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
// the reference's strided row.
void convertYuvToBgrWith(const YuvRowKernels& set, const YuvPlanes& src, int width, int height,
                         uint8_t* dst, ptrdiff_t dstStride);

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_H_
