// The YUV row functions of each instruction set, for the sets and the
// dispatch.  A SIMD function covers the whole blocks of pixels its vectors
// fit and hands the remaining pixels to the reference function of the same
// layout.
#ifndef VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_
#define VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_

#include <cstddef>
#include <cstdint>

#include "frames/kernels/yuv_row_kernels.h"

namespace velmora::kernels {

void YuvNv21Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
void YuvNv12Rows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                   uint8_t* bgr1, int width);
void YuvPlanarRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                     uint8_t* bgr0, uint8_t* bgr1, int width);
// Any chroma pixel stride: sample j is u[j * pixelStride], v[j * pixelStride].
void YuvStridedRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                      int pixelStride, uint8_t* bgr0, uint8_t* bgr1, int width);

#if defined(__x86_64__) || defined(__i386__)
#define VELMORA_YUV_KERNELS_HAVE_X86 1
// Each compiled for its own instruction set alone; call only when the
// processor has it.
const YuvRowKernels& ssse3YuvRowKernels();
const YuvRowKernels& avx2YuvRowKernels();
#endif

#if defined(__aarch64__) || defined(__ARM_NEON) || defined(__arm__)
#define VELMORA_YUV_KERNELS_HAVE_NEON 1
// Compiled for NEON alone; on 32-bit ARM call only when the processor has it.
const YuvRowKernels& neonYuvRowKernels();
#endif

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_YUV_ROW_KERNELS_VARIANTS_H_
