// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// SSSE3 whole-block kernels: 16 pixels per step for the row conversions (4
// for the 4-byte ones), 16 x 16 tiles for the turn (16 x 4 and 4 x 4 where
// fewer pixels or rows remain).  Loads never reach past the pixels being
// converted.
#include "frames/kernels/row_kernels_variants.h"

#if defined(VELMORA_KERNELS_HAVE_SSSE3)

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "frames/kernels/row_kernels_x86_streaming.h"

namespace velmora::kernels {

namespace {

constexpr char kNone = static_cast<char>(0x80);

// Four 3-byte pixels in bytes 0..11 to four bitmap pixels (alpha still 0).
inline __m128i expandForward() {
  return _mm_setr_epi8(0, 1, 2, kNone, 3, 4, 5, kNone, 6, 7, 8, kNone, 9, 10, 11, kNone);
}
// The same with the pixel order reversed.
inline __m128i expandReversed() {
  return _mm_setr_epi8(9, 10, 11, kNone, 6, 7, 8, kNone, 3, 4, 5, kNone, 0, 1, 2, kNone);
}
// Both again for four pixels in bytes 4..15.
inline __m128i expandHighForward() {
  return _mm_setr_epi8(4, 5, 6, kNone, 7, 8, 9, kNone, 10, 11, 12, kNone, 13, 14, 15, kNone);
}
inline __m128i expandHighReversed() {
  return _mm_setr_epi8(13, 14, 15, kNone, 10, 11, 12, kNone, 7, 8, 9, kNone, 4, 5, 6, kNone);
}
inline __m128i packMask() {
  return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, kNone, kNone, kNone, kNone);
}
inline __m128i alpha() { return _mm_set1_epi32(static_cast<int>(0xff000000u)); }

inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Exactly 12 bytes: four 3-byte pixels.
inline __m128i load12(const uint8_t* p) {
  int32_t high;
  std::memcpy(&high, p + 8, sizeof high);
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_cvtsi32_si128(high));
}
inline void store12(uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  const int32_t high = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
  std::memcpy(p + 8, &high, sizeof high);
}

// 16 bitmap pixels in four registers to 48 bytes of frame pixels in three.
// Each register's 12 colour bytes are shuffled straight to where they land,
// split over two output registers where they straddle one, so that only ORs
// join them: six shuffles, where shuffling each to 12 bytes and shifting the
// pieces into place takes nine.
struct Packed48 {
  __m128i b0, b1, b2;
};
struct PackMasks {
  __m128i p0To0, p1To0, p1To1, p2To1, p2To2, p3To2;
};
inline PackMasks packMasks() {
  const char n = kNone;
  return {packMask(),
          _mm_setr_epi8(n, n, n, n, n, n, n, n, n, n, n, n, 0, 1, 2, 4),
          _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, n, n, n, n, n, n, n, n),
          _mm_setr_epi8(n, n, n, n, n, n, n, n, 0, 1, 2, 4, 5, 6, 8, 9),
          _mm_setr_epi8(10, 12, 13, 14, n, n, n, n, n, n, n, n, n, n, n, n),
          _mm_setr_epi8(n, n, n, n, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14)};
}
inline Packed48 pack48(__m128i p0, __m128i p1, __m128i p2, __m128i p3, const PackMasks& m) {
  return {_mm_or_si128(_mm_shuffle_epi8(p0, m.p0To0), _mm_shuffle_epi8(p1, m.p1To0)),
          _mm_or_si128(_mm_shuffle_epi8(p1, m.p1To1), _mm_shuffle_epi8(p2, m.p2To1)),
          _mm_or_si128(_mm_shuffle_epi8(p2, m.p2To2), _mm_shuffle_epi8(p3, m.p3To2))};
}
inline void store48(uint8_t* dst, const Packed48& v) {
  store(dst, v.b0);
  store(dst + 16, v.b1);
  store(dst + 32, v.b2);
}
inline void packSixteen(const uint8_t* src, uint8_t* dst, const PackMasks& m) {
  store48(dst, pack48(load(src), load(src + 16), load(src + 32), load(src + 48), m));
}

// 16 pixels in 48 bytes to four registers of four pixels each, in `shuffle`'s
// order within each register.
struct Expanded16 {
  __m128i p0, p1, p2, p3;
};
inline Expanded16 expand16(const uint8_t* src, __m128i shuffle) {
  const __m128i a = load(src);
  const __m128i b = load(src + 16);
  const __m128i c = load(src + 32);
  const __m128i fill = alpha();
  return {_mm_or_si128(_mm_shuffle_epi8(a, shuffle), fill),
          _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), shuffle), fill),
          _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), shuffle), fill),
          _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), shuffle), fill)};
}

// r_t holds output pixels (k, j+t) for k = 0..3; transposing gives rows.
struct Transposed {
  __m128i row0, row1, row2, row3;
};
inline Transposed transpose(__m128i r0, __m128i r1, __m128i r2, __m128i r3) {
  const __m128i lo01 = _mm_unpacklo_epi32(r0, r1);
  const __m128i lo23 = _mm_unpacklo_epi32(r2, r3);
  const __m128i hi01 = _mm_unpackhi_epi32(r0, r1);
  const __m128i hi23 = _mm_unpackhi_epi32(r2, r3);
  return {_mm_unpacklo_epi64(lo01, lo23), _mm_unpackhi_epi64(lo01, lo23),
          _mm_unpacklo_epi64(hi01, hi23), _mm_unpackhi_epi64(hi01, hi23)};
}

// Four output rows of `width` pixels (a multiple of 4); the four pixels of
// one frame row sit side by side, and walking left they start three pixels
// before `src` and are reversed on expansion.
template <bool kLeftward>
void turnFourRows(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                  uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  const uint8_t* block = kLeftward ? src - 9 : src;
  const __m128i shuffle = kLeftward ? expandReversed() : expandForward();
  const __m128i fill = alpha();
  const __m128i pack = packMask();
  for (int j = 0; j < width; j += 4) {
    const uint8_t* in = block + j * srcRowStep;
    const Transposed t =
        transpose(_mm_or_si128(_mm_shuffle_epi8(load12(in), shuffle), fill),
                  _mm_or_si128(_mm_shuffle_epi8(load12(in + srcRowStep), shuffle), fill),
                  _mm_or_si128(_mm_shuffle_epi8(load12(in + 2 * srcRowStep), shuffle), fill),
                  _mm_or_si128(_mm_shuffle_epi8(load12(in + 3 * srcRowStep), shuffle), fill));
    const __m128i out[4] = {t.row0, t.row1, t.row2, t.row3};
    for (int k = 0; k < 4; ++k) {
      store(dst32 + k * dst32Step + 4 * j, out[k]);
      store12(dst3 + k * dst3Step + 3 * j, _mm_shuffle_epi8(out[k], pack));
    }
  }
}

// The quarters of a tile go in ascending byte order of the frame row in
// either direction, so that its reads run forward: the quarter of pixels
// p..p+3 of the 48-byte block is output rows p..p+3 going right and
// 12-p..15-p going left.  Pixels 12..15 are loaded as bytes 32..47 so that
// no load reaches past the block.
template <bool kLeftward>
constexpr int quarterRow(int pixel) {
  return kLeftward ? 12 - pixel : pixel;
}

// A tile of 16 output rows by 4 * `groups` output columns (groups 1..4),
// from the 48 bytes at `block` of as many frame rows: 16 pixels going right,
// or going left with output row 0 taking the last of them.  All 48 bytes of
// a frame row are used while its line is in the first-level cache, and each
// output row gets a cache line's worth of bitmap pixels.  Each quarter is
// four pixels that one 16-byte load inside the 48 bytes covers; the frame rows are packed from the
// bitmap rows just written, still in that cache.
template <bool kLeftward>
void rotateTile(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                uint8_t* dst3, ptrdiff_t dst3Step, int groups) {
  const __m128i fill = alpha();
  const __m128i low = kLeftward ? expandReversed() : expandForward();
  const __m128i high = kLeftward ? expandHighReversed() : expandHighForward();
  for (int pixel = 0; pixel < 16; pixel += 4) {
    const bool last = pixel == 12;
    const uint8_t* in = block + (last ? 32 : 3 * pixel);
    const __m128i shuffle = last ? high : low;
    uint8_t* out = dst32 + quarterRow<kLeftward>(pixel) * dst32Step;
    for (int g = 0; g < groups; ++g, in += 4 * srcRowStep, out += 16) {
      const Transposed t =
          transpose(_mm_or_si128(_mm_shuffle_epi8(load(in), shuffle), fill),
                    _mm_or_si128(_mm_shuffle_epi8(load(in + srcRowStep), shuffle), fill),
                    _mm_or_si128(_mm_shuffle_epi8(load(in + 2 * srcRowStep), shuffle), fill),
                    _mm_or_si128(_mm_shuffle_epi8(load(in + 3 * srcRowStep), shuffle), fill));
      store(out, t.row0);
      store(out + dst32Step, t.row1);
      store(out + 2 * dst32Step, t.row2);
      store(out + 3 * dst32Step, t.row3);
    }
  }
  if (groups == 4) {
    const PackMasks masks = packMasks();
    for (int k = 0; k < 16; ++k) {
      packSixteen(dst32 + k * dst32Step, dst3 + k * dst3Step, masks);
      prefetchForWriting(dst32 + k * dst32Step, 64 * kTilesAhead);
      prefetchForWriting(dst3 + k * dst3Step, 48 * kTilesAhead);
    }
  } else {
    const __m128i pack = packMask();
    for (int k = 0; k < 16; ++k) {
      const uint8_t* row32 = dst32 + k * dst32Step;
      uint8_t* row3 = dst3 + k * dst3Step;
      for (int g = 0; g < groups; ++g) {
        store12(row3 + 12 * g, _mm_shuffle_epi8(load(row32 + 16 * g), pack));
      }
    }
  }
}

// Sixteen output rows, a tile at a time along them: the frame is read down a
// column 48 bytes wide while the 16 bitmap rows and 16 frame rows are written
// front to back, so the writes stay 32 sequential streams.  `width` is a
// multiple of 4; the last tile is narrower when it is not one of 16.
template <bool kLeftward>
void turnSixteenRows(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  const uint8_t* block = kLeftward ? src - 45 : src;
  int j = 0;
  // Whole tiles with a constant group count, so that they compile to the
  // unrolled tile.
  for (; j + 16 <= width; j += 16) {
    rotateTile<kLeftward>(block + j * srcRowStep, srcRowStep, dst32 + 4 * j, dst32Step,
                          dst3 + 3 * j, dst3Step, 4);
  }
  if (j < width) {
    rotateTile<kLeftward>(block + j * srcRowStep, srcRowStep, dst32 + 4 * j, dst32Step,
                          dst3 + 3 * j, dst3Step, (width - j) / 4);
  }
}

// The tile of the streaming band (row_kernels_x86_streaming.h): the tile of
// rotateTile with its bitmap pixels kept in the ring, and the rest of the
// band as rotateTile's narrower tile.
struct Ssse3Tile {
  template <bool kLeftward>
  static void turn(const uint8_t* block, ptrdiff_t srcRowStep, TurnRing& ring, int first) {
    const __m128i fill = alpha();
    const __m128i low = kLeftward ? expandReversed() : expandForward();
    const __m128i high = kLeftward ? expandHighReversed() : expandHighForward();
    for (int pixel = 0; pixel < 16; pixel += 4) {
      const bool last = pixel == 12;
      const uint8_t* in = block + (last ? 32 : 3 * pixel);
      const __m128i shuffle = last ? high : low;
      const int row = quarterRow<kLeftward>(pixel);
      for (int g = 0; g < 4; ++g, in += 4 * srcRowStep) {
        const Transposed tr =
            transpose(_mm_or_si128(_mm_shuffle_epi8(load(in), shuffle), fill),
                      _mm_or_si128(_mm_shuffle_epi8(load(in + srcRowStep), shuffle), fill),
                      _mm_or_si128(_mm_shuffle_epi8(load(in + 2 * srcRowStep), shuffle), fill),
                      _mm_or_si128(_mm_shuffle_epi8(load(in + 3 * srcRowStep), shuffle), fill));
        ring[row][first + g] = tr.row0;
        ring[row + 1][first + g] = tr.row1;
        ring[row + 2][first + g] = tr.row2;
        ring[row + 3][first + g] = tr.row3;
      }
    }
  }
  static void pack(const __m128i* pieces, uint8_t* dst3) {
    store48(dst3, pack48(pieces[0], pieces[1], pieces[2], pieces[3], packMasks()));
  }
  template <bool kLeftward>
  static void band(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                   uint8_t* dst3, ptrdiff_t dst3Step, int width) {
    turnSixteenRows<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
  }
  template <bool kLeftward>
  static void rest(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                   uint8_t* dst3, ptrdiff_t dst3Step, int width, int tiles) {
    if (16 * tiles == width) return;
    const uint8_t* block = kLeftward ? src - 45 : src;
    rotateTile<kLeftward>(block + 16 * tiles * srcRowStep, srcRowStep, dst32 + 64 * tiles,
                          dst32Step, dst3 + 48 * tiles, dst3Step, (width - 16 * tiles) / 4);
  }
};

}  // namespace

void ConvertRow3_SSSE3(const uint8_t* src, uint8_t* dst, int width) {
  const __m128i shuffle = expandForward();
  for (int j = 0; j < width; j += 16, src += 48, dst += 64) {
    const Expanded16 v = expand16(src, shuffle);
    store(dst, v.p0);
    store(dst + 16, v.p1);
    store(dst + 32, v.p2);
    store(dst + 48, v.p3);
  }
}

void ConvertMirrorRow3_SSSE3(const uint8_t* src, uint8_t* dst, int width) {
  const __m128i shuffle = expandReversed();
  // Output pixels j..j+15 come from frame pixels width-16-j..width-1-j.
  for (int j = 0; j < width; j += 16, dst += 64) {
    const Expanded16 v = expand16(src + 3 * (width - 16 - j), shuffle);
    store(dst, v.p3);
    store(dst + 16, v.p2);
    store(dst + 32, v.p1);
    store(dst + 48, v.p0);
  }
}

void ConvertRow4_SSSE3(const uint8_t* src, uint8_t* dst, int width) {
  const __m128i fill = alpha();
  for (int j = 0; j < width; j += 4, src += 16, dst += 16)
    store(dst, _mm_or_si128(load(src), fill));
}

void ConvertMirrorRow4_SSSE3(const uint8_t* src, uint8_t* dst, int width) {
  const __m128i fill = alpha();
  for (int j = 0; j < width; j += 4, dst += 16) {
    const __m128i v = load(src + 4 * (width - 4 - j));
    store(dst, _mm_or_si128(_mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)), fill));
  }
}

void PackRow_SSSE3(const uint8_t* src, uint8_t* dst, int width) {
  const PackMasks masks = packMasks();
  for (int j = 0; j < width; j += 16, src += 64, dst += 48) packSixteen(src, dst, masks);
}

void TurnBand16_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                      uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSixteenRows<false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16Left_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                          ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSixteenRows<true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16Streaming_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                               ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  streamSixteenRows<Ssse3Tile, false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16StreamingLeft_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                                   ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                   int width) {
  streamSixteenRows<Ssse3Tile, true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand4_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnFourRows<false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand4Left_SSSE3(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                         ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnFourRows<true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

}  // namespace velmora::kernels

#endif  // VELMORA_KERNELS_HAVE_SSSE3
