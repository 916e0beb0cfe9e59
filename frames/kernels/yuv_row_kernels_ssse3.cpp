// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// SSSE3 YUV rows: 16 pixels of two rows a block.  pmulhrsw gives the chroma
// terms exactly as the reference rounds them, once for both rows; each
// channel is then two saturating byte operations on the luma, and pshufb
// interleaves the three channels.  Whole blocks only: loads never reach past
// the block's pixels.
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

// One channel's steps for the 16 pixels eight chroma samples cover, each
// sample's byte twice.
struct Steps16 {
  __m128i add;
  __m128i takeAway;
};

struct ChromaSteps {
  Steps16 blue, green, red;
};

// A term of eight samples in 128ths to whole steps: the rounding products by
// +256 and -256 are (P + 64) >> 7 and (64 - P) >> 7, and the pack clamps
// them to bytes.
inline Steps16 steps(__m128i term) {
  const __m128i both =
      _mm_packus_epi16(_mm_mulhrs_epi16(term, words(256)), _mm_mulhrs_epi16(term, words(-256)));
  return {_mm_unpacklo_epi8(both, both), _mm_unpackhi_epi8(both, both)};
}

inline ChromaSteps chromaSteps(Chroma8 c) {
  return {steps(_mm_mulhrs_epi16(c.u, words(kYuvBlueFromU))),
          steps(_mm_add_epi16(_mm_mulhrs_epi16(c.u, words(kYuvGreenFromU)),
                              _mm_mulhrs_epi16(c.v, words(kYuvGreenFromV)))),
          steps(_mm_mulhrs_epi16(c.v, words(kYuvRedFromV)))};
}

inline __m128i channel(__m128i y, Steps16 s) {
  return _mm_subs_epu8(_mm_adds_epu8(y, s.add), s.takeAway);
}

inline __m128i interleavePart(int part, __m128i b, __m128i g, __m128i r) {
  const auto& m = kBgrInterleaveMasks.bytes[part];
  return _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(b, load(m[0])), _mm_shuffle_epi8(g, load(m[1]))),
      _mm_shuffle_epi8(r, load(m[2])));
}

inline void convert16(const uint8_t* y, const ChromaSteps& s, uint8_t* bgr) {
  const __m128i luma = load(y);
  const __m128i b = channel(luma, s.blue);
  const __m128i g = channel(luma, s.green);
  const __m128i r = channel(luma, s.red);
  store(bgr, interleavePart(0, b, g, r));
  store(bgr + 16, interleavePart(1, b, g, r));
  store(bgr + 32, interleavePart(2, b, g, r));
}

template <bool kUFirst>
void interleavedBlocks(const uint8_t* y0, const uint8_t* y1, const uint8_t* pairs, uint8_t* bgr0,
                       uint8_t* bgr1, int width) {
  for (int j = 0; j < width; j += 16) {
    const ChromaSteps s = chromaSteps(loadInterleaved<kUFirst>(pairs + j));
    convert16(y0 + j, s, bgr0 + 3 * j);
    convert16(y1 + j, s, bgr1 + 3 * j);
  }
}

}  // namespace

void YuvNv21Blocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                         uint8_t* bgr1, int width) {
  interleavedBlocks<false>(y0, y1, vu, bgr0, bgr1, width);
}

void YuvNv12Blocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                         uint8_t* bgr1, int width) {
  interleavedBlocks<true>(y0, y1, uv, bgr0, bgr1, width);
}

void YuvPlanarBlocks_SSSE3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint8_t* bgr0, uint8_t* bgr1, int width) {
  for (int j = 0; j < width; j += 16) {
    const ChromaSteps s = chromaSteps(loadPlanar(u + j / 2, v + j / 2));
    convert16(y0 + j, s, bgr0 + 3 * j);
    convert16(y1 + j, s, bgr1 + 3 * j);
  }
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_X86
