// Picks the YUV rows once per process from what the processor reports, and
// walks a picture's rows with a chosen set.
#include "frames/kernels/yuv_row_kernels.h"

#include "frames/kernels/yuv_row_kernels_variants.h"

#if defined(__arm__) && !defined(__ARM_NEON)
#include <sys/auxv.h>
#endif

namespace velmora::kernels {

namespace {

#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)
bool hasNeon() {
#if defined(__arm__) && !defined(__ARM_NEON)
  // 32-bit ARM built for the base architecture: NEON is optional there.
  constexpr unsigned long kHwcapNeon = 1ul << 12;
  return (getauxval(AT_HWCAP) & kHwcapNeon) != 0;
#else
  return true;
#endif
}
#endif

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
  __builtin_cpu_init();
  if (__builtin_cpu_supports("ssse3")) sets.push_back(&ssse3YuvRowKernels());
  if (__builtin_cpu_supports("avx2")) sets.push_back(&avx2YuvRowKernels());
#endif
#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)
  if (hasNeon()) sets.push_back(&neonYuvRowKernels());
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
  for (int r = 0; r < height; ++r) {
    const uint8_t* y = src.y + r * src.yRowStride;
    const ptrdiff_t chromaRow = (r / 2) * src.uvRowStride;
    const uint8_t* u = src.u + chromaRow;
    const uint8_t* v = src.v + chromaRow;
    uint8_t* out = dst + r * dstStride;
    switch (layout) {
      case ChromaLayout::kNv21:
        set.nv21Row(y, v, out, width);
        break;
      case ChromaLayout::kNv12:
        set.nv12Row(y, u, out, width);
        break;
      case ChromaLayout::kPlanar:
        set.planarRow(y, u, v, out, width);
        break;
      case ChromaLayout::kStrided:
        YuvStridedRow_C(y, u, v, src.uvPixelStride, out, width);
        break;
    }
  }
}

}  // namespace velmora::kernels
