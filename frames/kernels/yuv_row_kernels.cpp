// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Picks the YUV rows once per process from what the processor reports, and
// walks a picture's rows with a chosen set.
#include "frames/kernels/yuv_row_kernels.h"

#include "frames/kernels/cpu_features.h"
#include "frames/kernels/yuv_row_kernels_variants.h"

namespace velmora::kernels {

namespace {

enum class ChromaLayout { kNv21, kNv12, kPlanar, kStrided };

ChromaLayout chromaLayout(const YuvPlanes& p) {
  if (p.uvPixelStride == 1) return ChromaLayout::kPlanar;
  if (p.uvPixelStride == 2 && p.u == p.v + 1) return ChromaLayout::kNv21;
  if (p.uvPixelStride == 2 && p.v == p.u + 1) return ChromaLayout::kNv12;
  return ChromaLayout::kStrided;
}

}  // namespace

std::vector<const YuvRowKernels*> availableYuvRowKernels() {
  std::vector<const YuvRowKernels*> sets{&referenceYuvRowKernels()};
#if defined(VELMORA_YUV_KERNELS_HAVE_X86)
  if (cpuHasSsse3()) sets.push_back(&ssse3YuvRowKernels());
  if (cpuHasAvx2()) sets.push_back(&avx2YuvRowKernels());
#endif
#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)
  if (cpuHasNeon()) sets.push_back(&neonYuvRowKernels());
#endif
  return sets;
}

const YuvRowKernels& yuvRowKernels() {
  static const YuvRowKernels* const best = availableYuvRowKernels().back();
  return *best;
}

void convertYuvToBgrWith(const YuvRowKernels& set, const YuvPlanes& src, int width, int height,
                         uint8_t* dst, ptrdiff_t dstStride) {
  const ChromaLayout layout = chromaLayout(src);
  // Two rows at a time share a chroma row; an odd height's last row goes
  // alone, as both rows of the pair.
  for (int r = 0; r < height; r += 2) {
    const int second = r + 1 < height ? r + 1 : r;
    const uint8_t* y0 = src.y + r * src.yRowStride;
    const uint8_t* y1 = src.y + second * src.yRowStride;
    const ptrdiff_t chromaRow = (r / 2) * src.uvRowStride;
    const uint8_t* u = src.u + chromaRow;
    const uint8_t* v = src.v + chromaRow;
    uint8_t* out0 = dst + r * dstStride;
    uint8_t* out1 = dst + second * dstStride;
    switch (layout) {
      case ChromaLayout::kNv21:
        set.nv21Rows(y0, y1, v, out0, out1, width);
        break;
      case ChromaLayout::kNv12:
        set.nv12Rows(y0, y1, u, out0, out1, width);
        break;
      case ChromaLayout::kPlanar:
        set.planarRows(y0, y1, u, v, out0, out1, width);
        break;
      case ChromaLayout::kStrided:
        YuvStridedRows_C(y0, y1, u, v, src.uvPixelStride, out0, out1, width);
        break;
    }
  }
}

}  // namespace velmora::kernels
