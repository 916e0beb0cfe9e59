// AVX2 YUV rows: the SSSE3 rows' arithmetic on 32 pixels a block, each
// 128-bit lane doing 16 of them, and the lanes' 48-byte results put in order
// across lanes before the stores.  Loads never reach past the block's
// pixels, so the tails go to the reference.
#include "frames/kernels/yuv_row_kernels_variants.h"

#if defined(VELMORA_YUV_KERNELS_HAVE_X86)

#include <immintrin.h>

#include "frames/kernels/yuv_bgr_interleave.h"

namespace velmora::kernels {

namespace {

inline __m256i load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline __m256i words(int value) { return _mm256_set1_epi16(static_cast<int16_t>(value)); }
inline __m256i bothLanes(const int8_t* mask) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
}

// Sixteen chroma samples as (U - 128) << 8 and (V - 128) << 8, samples 0..7
// in the low lane and 8..15 in the high lane, beside the pixels they cover.
struct Chroma16 {
  __m256i u;
  __m256i v;
};

template <bool kUFirst>
inline Chroma16 loadInterleaved(const uint8_t* pairs) {
  const __m256i c = load(pairs);
  const __m256i flip = words(0x8000);
  const __m256i highBytes = _mm256_xor_si256(_mm256_and_si256(c, words(0xFF00)), flip);
  const __m256i lowBytes = _mm256_xor_si256(_mm256_slli_epi16(c, 8), flip);
  return kUFirst ? Chroma16{lowBytes, highBytes} : Chroma16{highBytes, lowBytes};
}

inline __m256i widenPlanar(const uint8_t* samples) {
  const __m256i widened =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
  return _mm256_xor_si256(_mm256_slli_epi16(widened, 8), words(0x8000));
}

inline __m256i channel(__m256i evenY64, __m256i oddY64, __m256i term) {
  return _mm256_packus_epi16(_mm256_srai_epi16(_mm256_add_epi16(evenY64, term), 6),
                             _mm256_srai_epi16(_mm256_add_epi16(oddY64, term), 6));
}

inline __m256i interleavePart(int part, __m256i b, __m256i g, __m256i r) {
  const auto& m = kBgrInterleaveMasks.bytes[part];
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, bothLanes(m[0])),
                                         _mm256_shuffle_epi8(g, bothLanes(m[1]))),
                         _mm256_shuffle_epi8(r, bothLanes(m[2])));
}

inline void convert32(const uint8_t* y, Chroma16 c, uint8_t* bgr) {
  const __m256i round = words(32);
  const __m256i blue = _mm256_add_epi16(_mm256_mulhrs_epi16(c.u, words(kYuvBlueFromU)), round);
  const __m256i red = _mm256_add_epi16(_mm256_mulhrs_epi16(c.v, words(kYuvRedFromV)), round);
  const __m256i green =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhrs_epi16(c.u, words(kYuvGreenFromU)),
                                        _mm256_mulhrs_epi16(c.v, words(kYuvGreenFromV))),
                       round);
  const __m256i luma = load(y);
  const __m256i even = _mm256_maddubs_epi16(luma, words(64));
  const __m256i odd = _mm256_maddubs_epi16(luma, words(64 << 8));
  const __m256i b = channel(even, odd, blue);
  const __m256i g = channel(even, odd, green);
  const __m256i r = channel(even, odd, red);
  // Part p of lane 0 is output bytes 16p..16p+15, of lane 1 bytes 48+16p...
  const __m256i part0 = interleavePart(0, b, g, r);
  const __m256i part1 = interleavePart(1, b, g, r);
  const __m256i part2 = interleavePart(2, b, g, r);
  store(bgr, _mm256_permute2x128_si256(part0, part1, 0x20));
  store(bgr + 32, _mm256_permute2x128_si256(part2, part0, 0x30));
  store(bgr + 64, _mm256_permute2x128_si256(part1, part2, 0x31));
}

template <bool kUFirst>
void interleavedRow(const uint8_t* y, const uint8_t* pairs, uint8_t* bgr, int width) {
  int j = 0;
  for (; j + 32 <= width; j += 32)
    convert32(y + j, loadInterleaved<kUFirst>(pairs + j), bgr + 3 * j);
  if (kUFirst) {
    YuvNv12Row_C(y + j, pairs + j, bgr + 3 * j, width - j);
  } else {
    YuvNv21Row_C(y + j, pairs + j, bgr + 3 * j, width - j);
  }
}

void YuvNv21Row_AVX2(const uint8_t* y, const uint8_t* vu, uint8_t* bgr, int width) {
  interleavedRow<false>(y, vu, bgr, width);
}

void YuvNv12Row_AVX2(const uint8_t* y, const uint8_t* uv, uint8_t* bgr, int width) {
  interleavedRow<true>(y, uv, bgr, width);
}

void YuvPlanarRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr,
                       int width) {
  int j = 0;
  for (; j + 32 <= width; j += 32) {
    convert32(y + j, {widenPlanar(u + j / 2), widenPlanar(v + j / 2)}, bgr + 3 * j);
  }
  YuvPlanarRow_C(y + j, u + j / 2, v + j / 2, bgr + 3 * j, width - j);
}

}  // namespace

const YuvRowKernels& avx2YuvRowKernels() {
  static const YuvRowKernels kernels{"AVX2", &YuvNv21Row_AVX2, &YuvNv12Row_AVX2,
                                     &YuvPlanarRow_AVX2};
  return kernels;
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_X86
