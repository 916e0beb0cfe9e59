// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/yuv_to_bgr.h"

#include "frames/kernels/yuv_row_kernels.h"

namespace velmora {

void convertYuvToBgr(const YuvPlanes& src, int width, int height, uint8_t* dst,
                     ptrdiff_t dstStride) {
  kernels::convertYuvToBgrWith(kernels::yuvRowKernels(), src, width, height, dst, dstStride);
}

}  // namespace velmora
