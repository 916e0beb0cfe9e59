// SSSE3 YUV rows: 16 pixels a block.  pmulhrsw gives the chroma terms
// exactly as the reference rounds them, pmaddubsw takes 64 Y of the even and
// of the odd pixels apart, and pshufb interleaves the three channels.  Loads
// never reach past the block's pixels, so the tails go to the reference.
#include "frames/kernels/yuv_row_kernels_variants.h"

#if defined(VELMORA_YUV_KERNELS_HAVE_X86)

#include <tmmintrin.h>

#include "frames/kernels/yuv_bgr_interleave.h"

namespace velmora::kernels {

namespace {

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i words(int value) { return _mm_set1_epi16(static_cast<int16_t>(value)); }

// Eight chroma samples as (U - 128) << 8 and (V - 128) << 8 in 16-bit lanes:
// a byte placed in the high half of a lane with its top bit flipped.
struct Chroma8 {
  __m128i u;
  __m128i v;
};

template <bool kUFirst>
inline Chroma8 loadInterleaved(const uint8_t* pairs) {
  const __m128i c = load(pairs);
  const __m128i flip = words(0x8000);
  const __m128i highBytes = _mm_xor_si128(_mm_and_si128(c, words(0xFF00)), flip);
  const __m128i lowBytes = _mm_xor_si128(_mm_slli_epi16(c, 8), flip);
  return kUFirst ? Chroma8{lowBytes, highBytes} : Chroma8{highBytes, lowBytes};
}

inline Chroma8 loadPlanar(const uint8_t* u, const uint8_t* v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i flip = words(0x8000);
  const __m128i us = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u));
  const __m128i vs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
  return {_mm_xor_si128(_mm_unpacklo_epi8(zero, us), flip),
          _mm_xor_si128(_mm_unpacklo_epi8(zero, vs), flip)};
}

// One channel of 16 pixels, even pixels in bytes 0..7 and odd ones in 8..15:
// clamp((64 Y + term + 32) >> 6) with the 32 already in `term`.
inline __m128i channel(__m128i evenY64, __m128i oddY64, __m128i term) {
  return _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(evenY64, term), 6),
                          _mm_srai_epi16(_mm_add_epi16(oddY64, term), 6));
}

inline __m128i interleavePart(int part, __m128i b, __m128i g, __m128i r) {
  const auto& m = kBgrInterleaveMasks.bytes[part];
  return _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(b, load(m[0])), _mm_shuffle_epi8(g, load(m[1]))),
      _mm_shuffle_epi8(r, load(m[2])));
}

inline void convert16(const uint8_t* y, Chroma8 c, uint8_t* bgr) {
  const __m128i round = words(32);
  const __m128i blue = _mm_add_epi16(_mm_mulhrs_epi16(c.u, words(kYuvBlueFromU)), round);
  const __m128i red = _mm_add_epi16(_mm_mulhrs_epi16(c.v, words(kYuvRedFromV)), round);
  const __m128i green = _mm_add_epi16(_mm_add_epi16(_mm_mulhrs_epi16(c.u, words(kYuvGreenFromU)),
                                                    _mm_mulhrs_epi16(c.v, words(kYuvGreenFromV))),
                                      round);
  const __m128i luma = load(y);
  const __m128i even = _mm_maddubs_epi16(luma, words(64));
  const __m128i odd = _mm_maddubs_epi16(luma, words(64 << 8));
  const __m128i b = channel(even, odd, blue);
  const __m128i g = channel(even, odd, green);
  const __m128i r = channel(even, odd, red);
  store(bgr, interleavePart(0, b, g, r));
  store(bgr + 16, interleavePart(1, b, g, r));
  store(bgr + 32, interleavePart(2, b, g, r));
}

template <bool kUFirst>
void interleavedRow(const uint8_t* y, const uint8_t* pairs, uint8_t* bgr, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16)
    convert16(y + j, loadInterleaved<kUFirst>(pairs + j), bgr + 3 * j);
  if (kUFirst) {
    YuvNv12Row_C(y + j, pairs + j, bgr + 3 * j, width - j);
  } else {
    YuvNv21Row_C(y + j, pairs + j, bgr + 3 * j, width - j);
  }
}

void YuvNv21Row_SSSE3(const uint8_t* y, const uint8_t* vu, uint8_t* bgr, int width) {
  interleavedRow<false>(y, vu, bgr, width);
}

void YuvNv12Row_SSSE3(const uint8_t* y, const uint8_t* uv, uint8_t* bgr, int width) {
  interleavedRow<true>(y, uv, bgr, width);
}

void YuvPlanarRow_SSSE3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr,
                        int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16) convert16(y + j, loadPlanar(u + j / 2, v + j / 2), bgr + 3 * j);
  YuvPlanarRow_C(y + j, u + j / 2, v + j / 2, bgr + 3 * j, width - j);
}

}  // namespace

const YuvRowKernels& ssse3YuvRowKernels() {
  static const YuvRowKernels kernels{"SSSE3", &YuvNv21Row_SSSE3, &YuvNv12Row_SSSE3,
                                     &YuvPlanarRow_SSSE3};
  return kernels;
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_X86
