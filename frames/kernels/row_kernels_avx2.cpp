// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// AVX2 turn kernels: the 16 x 16 tile of the SSSE3 turn with two frame rows
// in each register, one in each 128-bit lane, so that every shuffle, OR and
// transpose step turns twice the pixels and each output register holds eight
// consecutive pixels of an output row.  A narrower last tile, and rows the
// streaming stores cannot take, go to the SSSE3 band.  Loads never reach past
// the pixels being turned.
//
// What this file shares with the SSSE3 kernels (the streaming band) has
// internal linkage, and nothing else here is an inline function or template
// of another file: compiled for AVX2, such a copy could be the one the
// linker keeps for code that runs on processors without it.
#include "frames/kernels/row_kernels_variants.h"

#if defined(VELMORA_KERNELS_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>

#include "frames/kernels/row_kernels_x86_streaming.h"

namespace velmora::kernels {

namespace {

constexpr char kNone = static_cast<char>(0x80);

// Four 3-byte pixels in bytes 0..11 (or 4..15: `High`) of each lane to four
// bitmap pixels (alpha still 0), in frame order or reversed.
__m256i expandForward() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(0, 1, 2, kNone, 3, 4, 5, kNone, 6, 7, 8, kNone, 9, 10, 11, kNone));
}
__m256i expandReversed() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(9, 10, 11, kNone, 6, 7, 8, kNone, 3, 4, 5, kNone, 0, 1, 2, kNone));
}
__m256i expandHighForward() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(4, 5, 6, kNone, 7, 8, 9, kNone, 10, 11, 12, kNone, 13, 14, 15, kNone));
}
__m256i expandHighReversed() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(13, 14, 15, kNone, 10, 11, 12, kNone, 7, 8, 9, kNone, 4, 5, 6, kNone));
}
// Each lane's four bitmap pixels to 12 frame bytes at its start.
__m256i packLanes() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, kNone, kNone, kNone, kNone));
}
__m256i alpha() { return _mm256_set1_epi32(static_cast<int>(0xff000000u)); }

// 16 bytes at `low` in the low lane and at `high` in the high lane.
__m256i loadPair(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}
// Two pieces of a tile's row, 32-byte aligned.
__m256i loadPieces(const __m128i* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
void store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// A 16 x 16 tile from the 48 bytes at `block` of 16 frame rows: 16 pixels
// going right, or going left with output row 0 taking the last of them.  The
// quarters go in ascending byte order of the frame row in either direction,
// so that its reads run forward; pixels 12..15 are loaded as bytes 32..47 so
// that no load reaches past the block.  The tile goes to pieces
// first..first+3 of the ring's rows.
template <bool kLeftward>
void turnTile(const uint8_t* block, ptrdiff_t srcRowStep, TurnRing& out, int first) {
  const __m256i fill = alpha();
  const __m256i low = kLeftward ? expandReversed() : expandForward();
  const __m256i high = kLeftward ? expandHighReversed() : expandHighForward();
  for (int pixel = 0; pixel < 16; pixel += 4) {
    const bool last = pixel == 12;
    const __m256i shuffle = last ? high : low;
    const int row = kLeftward ? 12 - pixel : pixel;
    // Frame rows 8h..8h+3 in the low lanes, 8h+4..8h+7 in the high ones:
    // transposing within the lanes gives output pixels 8h..8h+7 of a row.
    for (int h = 0; h < 2; ++h) {
      const uint8_t* in = block + (last ? 32 : 3 * pixel) + 8 * h * srcRowStep;
      __m256i r[4];
      for (int i = 0; i < 4; ++i) {
        const __m256i v = loadPair(in + i * srcRowStep, in + (i + 4) * srcRowStep);
        r[i] = _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), fill);
      }
      const __m256i lo01 = _mm256_unpacklo_epi32(r[0], r[1]);
      const __m256i lo23 = _mm256_unpacklo_epi32(r[2], r[3]);
      const __m256i hi01 = _mm256_unpackhi_epi32(r[0], r[1]);
      const __m256i hi23 = _mm256_unpackhi_epi32(r[2], r[3]);
      const __m256i t[4] = {_mm256_unpacklo_epi64(lo01, lo23), _mm256_unpackhi_epi64(lo01, lo23),
                            _mm256_unpacklo_epi64(hi01, hi23), _mm256_unpackhi_epi64(hi01, hi23)};
      for (int i = 0; i < 4; ++i) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(&out[row + i][first + 2 * h]), t[i]);
      }
    }
  }
}

// Sixteen bitmap pixels, four 16-byte pieces 32-byte aligned, to 48 frame
// bytes: each lane packed to 12 bytes, then the six 12-byte runs gathered.
void packSixteen(const __m128i* pieces, uint8_t* dst) {
  const __m256i mask = packLanes();
  const __m256i a = _mm256_shuffle_epi8(loadPieces(pieces), mask);
  const __m256i b = _mm256_shuffle_epi8(loadPieces(pieces + 2), mask);
  // a's bytes 0..23 as dwords 0..5; b's bytes 0..7 as dwords 6..7 and its
  // bytes 8..23 as the low lane.
  const __m256i pa = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 3));
  const __m256i pb = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(2, 4, 5, 6, 3, 3, 0, 1));
  store(dst, _mm256_blend_epi32(pa, pb, 0xC0));
  store(dst + 32, _mm256_castsi256_si128(pb));
}

// The pixels of a 16-row band past its first `tiles` whole tiles, which the
// SSSE3 band turns in narrower tiles.
template <bool kLeftward>
void turnPastTiles(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                   uint8_t* dst3, ptrdiff_t dst3Step, int width, int tiles) {
  if (16 * tiles == width) return;
  (kLeftward ? TurnBand16Left_SSSE3 : TurnBand16_SSSE3)(
      src + 16 * tiles * srcRowStep, srcRowStep, dst32 + 64 * tiles, dst32Step, dst3 + 48 * tiles,
      dst3Step, width - 16 * tiles);
}

// Sixteen output rows, a tile at a time along them, as the SSSE3 band does;
// `width` is a multiple of 4 and the pixels past the last whole tile go to
// the SSSE3 band.
template <bool kLeftward>
void turnSixteenRows(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  const uint8_t* block = kLeftward ? src - 45 : src;
  alignas(64) TurnRing tile;
  const int tiles = width / 16;
  for (int t = 0; t < tiles; ++t) {
    turnTile<kLeftward>(block + 16 * t * srcRowStep, srcRowStep, tile, 0);
    for (int k = 0; k < 16; ++k) {
      uint8_t* row32 = dst32 + k * dst32Step + 64 * t;
      uint8_t* row3 = dst3 + k * dst3Step + 48 * t;
      for (int i = 0; i < 2; ++i) store(row32 + 32 * i, loadPieces(tile[k] + 2 * i));
      packSixteen(tile[k], row3);
      prefetchForWriting(row32, 64 * kTilesAhead);
      prefetchForWriting(row3, 48 * kTilesAhead);
    }
  }
  turnPastTiles<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width, tiles);
}

// The tile of the streaming band (row_kernels_x86_streaming.h).
struct Avx2Tile {
  template <bool kLeftward>
  static void turn(const uint8_t* block, ptrdiff_t srcRowStep, TurnRing& ring, int first) {
    turnTile<kLeftward>(block, srcRowStep, ring, first);
  }
  static void pack(const __m128i* pieces, uint8_t* dst3) { packSixteen(pieces, dst3); }
  template <bool kLeftward>
  static void band(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                   uint8_t* dst3, ptrdiff_t dst3Step, int width) {
    turnSixteenRows<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
  }
  template <bool kLeftward>
  static void rest(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                   uint8_t* dst3, ptrdiff_t dst3Step, int width, int tiles) {
    turnPastTiles<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width, tiles);
  }
};

}  // namespace

void TurnBand16_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                     uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSixteenRows<false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16Left_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                         ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSixteenRows<true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16Streaming_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                              ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  streamSixteenRows<Avx2Tile, false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16StreamingLeft_AVX2(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                                  ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                  int width) {
  streamSixteenRows<Avx2Tile, true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

}  // namespace velmora::kernels

#endif  // VELMORA_KERNELS_HAVE_AVX2
