// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// AVX2 YUV rows: the SSSE3 rows' arithmetic on 32 pixels of two rows a
// block, each 128-bit lane doing 16 of them, and the lanes' 48-byte results
// put in order across lanes before the stores.  Whole blocks only: loads
// never reach past the block's pixels.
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

// One channel's steps for the 32 pixels sixteen chroma samples cover, each
// sample's byte twice, in the lane of its pixels.
struct Steps32 {
  __m256i add;
  __m256i takeAway;
};

struct ChromaSteps {
  Steps32 blue, green, red;
};

// As the SSSE3 rows: rounding products by +256 and -256, clamped by the pack.
inline Steps32 steps(__m256i term) {
  const __m256i both = _mm256_packus_epi16(_mm256_mulhrs_epi16(term, words(256)),
                                           _mm256_mulhrs_epi16(term, words(-256)));
  return {_mm256_unpacklo_epi8(both, both), _mm256_unpackhi_epi8(both, both)};
}

inline ChromaSteps chromaSteps(Chroma16 c) {
  return {steps(_mm256_mulhrs_epi16(c.u, words(kYuvBlueFromU))),
          steps(_mm256_add_epi16(_mm256_mulhrs_epi16(c.u, words(kYuvGreenFromU)),
                                 _mm256_mulhrs_epi16(c.v, words(kYuvGreenFromV)))),
          steps(_mm256_mulhrs_epi16(c.v, words(kYuvRedFromV)))};
}

inline __m256i channel(__m256i y, Steps32 s) {
  return _mm256_subs_epu8(_mm256_adds_epu8(y, s.add), s.takeAway);
}

inline __m256i interleavePart(int part, __m256i b, __m256i g, __m256i r) {
  const auto& m = kBgrInterleaveMasks.bytes[part];
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, bothLanes(m[0])),
                                         _mm256_shuffle_epi8(g, bothLanes(m[1]))),
                         _mm256_shuffle_epi8(r, bothLanes(m[2])));
}

inline void convert32(const uint8_t* y, const ChromaSteps& s, uint8_t* bgr) {
  const __m256i luma = load(y);
  const __m256i b = channel(luma, s.blue);
  const __m256i g = channel(luma, s.green);
  const __m256i r = channel(luma, s.red);
  // Part p of lane 0 is output bytes 16p..16p+15, of lane 1 bytes 48+16p...
  const __m256i part0 = interleavePart(0, b, g, r);
  const __m256i part1 = interleavePart(1, b, g, r);
  const __m256i part2 = interleavePart(2, b, g, r);
  store(bgr, _mm256_permute2x128_si256(part0, part1, 0x20));
  store(bgr + 32, _mm256_permute2x128_si256(part2, part0, 0x30));
  store(bgr + 64, _mm256_permute2x128_si256(part1, part2, 0x31));
}

template <bool kUFirst>
void interleavedBlocks(const uint8_t* y0, const uint8_t* y1, const uint8_t* pairs, uint8_t* bgr0,
                       uint8_t* bgr1, int width) {
  for (int j = 0; j < width; j += 32) {
    const ChromaSteps s = chromaSteps(loadInterleaved<kUFirst>(pairs + j));
    convert32(y0 + j, s, bgr0 + 3 * j);
    convert32(y1 + j, s, bgr1 + 3 * j);
  }
}

}  // namespace

void YuvNv21Blocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                        uint8_t* bgr1, int width) {
  interleavedBlocks<false>(y0, y1, vu, bgr0, bgr1, width);
}

void YuvNv12Blocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                        uint8_t* bgr1, int width) {
  interleavedBlocks<true>(y0, y1, uv, bgr0, bgr1, width);
}

void YuvPlanarBlocks_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                          uint8_t* bgr0, uint8_t* bgr1, int width) {
  for (int j = 0; j < width; j += 32) {
    const ChromaSteps s = chromaSteps({widenPlanar(u + j / 2), widenPlanar(v + j / 2)});
    convert32(y0 + j, s, bgr0 + 3 * j);
    convert32(y1 + j, s, bgr1 + 3 * j);
  }
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_X86
