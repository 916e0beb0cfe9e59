// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// NEON whole-block kernels: 16 pixels per step through the structure loads
// and stores for the row conversions, 16 x 16 tiles transposed in registers
// for the turn (8 x 8 where fewer than 16 rows or columns remain).  Loads
// never reach past the pixels being converted.
#include "frames/kernels/row_kernels_variants.h"

#if defined(VELMORA_KERNELS_HAVE_NEON)

#include <arm_neon.h>

namespace velmora::kernels {

namespace {

inline uint8x16_t reversed(uint8x16_t v) {
  const uint8x16_t halves = vrev64q_u8(v);
  return vextq_u8(halves, halves, 8);
}

}  // namespace

void ConvertRow3_NEON(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; j += 16, src += 48, dst += 64) {
    const uint8x16x3_t in = vld3q_u8(src);
    const uint8x16x4_t out{{in.val[0], in.val[1], in.val[2], vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
}

void ConvertRow4_NEON(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; j += 16, src += 64, dst += 64) {
    uint8x16x4_t v = vld4q_u8(src);
    v.val[3] = vdupq_n_u8(255);
    vst4q_u8(dst, v);
  }
}

void ConvertMirrorRow3_NEON(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; j += 16, dst += 64) {
    const uint8x16x3_t in = vld3q_u8(src + 3 * (width - 16 - j));
    const uint8x16x4_t out{
        {reversed(in.val[0]), reversed(in.val[1]), reversed(in.val[2]), vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
}

void ConvertMirrorRow4_NEON(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; j += 16, dst += 64) {
    const uint8x16x4_t in = vld4q_u8(src + 4 * (width - 16 - j));
    const uint8x16x4_t out{
        {reversed(in.val[0]), reversed(in.val[1]), reversed(in.val[2]), vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
}

void PackRow_NEON(const uint8_t* src, uint8_t* dst, int width) {
  for (int j = 0; j < width; j += 16, src += 64, dst += 48) {
    const uint8x16x4_t in = vld4q_u8(src);
    const uint8x16x3_t out{{in.val[0], in.val[1], in.val[2]}};
    vst3q_u8(dst, out);
  }
}

namespace {

// The quarter turn as a register transpose.  A frame row's pixels within a
// tile are one structure load (lane = output row), each channel's square of
// bytes is transposed in registers, and every output row leaves as one
// structure store into the bitmap and one into the frame.  Walking left, a
// tile's pixels are loaded from its far end and lane l belongs to output row
// (last - l), so the transpose needs no reversal: only the rows it is stored
// to change.

// One stage of a byte transpose exchanges one bit of the row index with the
// same bit of the byte index: trn8 pairs rows 1 apart, trn16 rows 2 apart,
// trn32 rows 4 apart.
inline void trn8(uint8x8_t& a, uint8x8_t& b) {
  const uint8x8x2_t t = vtrn_u8(a, b);
  a = t.val[0];
  b = t.val[1];
}
inline void trn16(uint8x8_t& a, uint8x8_t& b) {
  const uint16x4x2_t t = vtrn_u16(vreinterpret_u16_u8(a), vreinterpret_u16_u8(b));
  a = vreinterpret_u8_u16(t.val[0]);
  b = vreinterpret_u8_u16(t.val[1]);
}
inline void trn32(uint8x8_t& a, uint8x8_t& b) {
  const uint32x2x2_t t = vtrn_u32(vreinterpret_u32_u8(a), vreinterpret_u32_u8(b));
  a = vreinterpret_u8_u32(t.val[0]);
  b = vreinterpret_u8_u32(t.val[1]);
}

// The tiles live in registers only if every loop over their rows is
// unrolled and every helper inlined, whatever the compiler's own limits.
#define VELMORA_UNROLLED _Pragma("GCC unroll 16")
#define VELMORA_INLINE inline __attribute__((always_inline))

// Row i of an 8 x 8 square of bytes becomes its column i.
VELMORA_INLINE void transpose8(uint8x8_t (&r)[8]) {
  VELMORA_UNROLLED for (int i = 0; i < 8; ++i) if ((i & 1) == 0) trn8(r[i], r[i + 1]);
  VELMORA_UNROLLED for (int i = 0; i < 8; ++i) if ((i & 2) == 0) trn16(r[i], r[i + 2]);
  VELMORA_UNROLLED for (int i = 0; i < 8; ++i) if ((i & 4) == 0) trn32(r[i], r[i + 4]);
}

// Eight output rows of eight pixels from eight frame rows.
template <bool kLeftward>
VELMORA_INLINE void rotateTile8(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step) {
  uint8x8_t b[8], g[8], r[8];
  VELMORA_UNROLLED for (int t = 0; t < 8; ++t) {
    const uint8x8x3_t v = vld3_u8(block);
    block += srcRowStep;
    b[t] = v.val[0];
    g[t] = v.val[1];
    r[t] = v.val[2];
  }
  transpose8(b);
  transpose8(g);
  transpose8(r);
  const uint8x8_t opaque = vdup_n_u8(255);
  VELMORA_UNROLLED for (int k = 0; k < 8; ++k) {
    const int i = kLeftward ? 7 - k : k;
    const uint8x8x4_t bitmapPixels{{b[i], g[i], r[i], opaque}};
    const uint8x8x3_t framePixels{{b[i], g[i], r[i]}};
    vst4_u8(dst32, bitmapPixels);
    vst3_u8(dst3, framePixels);
    dst32 += dst32Step;
    dst3 += dst3Step;
  }
}

// Walking left, lane l of a tile belongs to output row 15 - l: the tile's
// rows are stored from the last up, with the steps negated.
VELMORA_INLINE void storeRowsFromTheLast(uint8_t*& dst32, ptrdiff_t& dst32Step, uint8_t*& dst3,
                                         ptrdiff_t& dst3Step) {
  dst32 += 15 * dst32Step;
  dst3 += 15 * dst3Step;
  dst32Step = -dst32Step;
  dst3Step = -dst3Step;
}

#if defined(__aarch64__)
// Sixteen output rows by `width` pixels, a 16 x 16 tile at a time.  Each
// half of a tile is eight pixels of all sixteen frame rows: frame rows t and t + 8 share register t
// (low and high half), three transpose stages leave a whole 16-pixel output row in each register,
// and every output row leaves as one st4 and one st3.
//
// It is assembly because every register is spoken for: each st4/st3 wants
// its operands in consecutive registers (the bitmap's opaque alpha fourth),
// which compilers meet with spills and copies.  The instructions and their
// registers come from frames/kernels/generate/row_kernels_neon_tile_a64.py, which
// orders the tile's data flow for the in-order Cortex-A53 and allocates registers as it goes;
// rerun it rather than editing the included file.  Each frame row has its
// own address register: the A53, as LLVM models it, writes a post-indexed
// load's new address back only after every result issued before it.
template <bool kLeftward>
VELMORA_INLINE void turnTiles16(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  if (kLeftward) storeRowsFromTheLast(dst32, dst32Step, dst3, dst3Step);
  const ptrdiff_t s2 = 2 * srcRowStep, s4 = 4 * srcRowStep, s8 = 8 * srcRowStep;
  for (int j = 0; j < width; j += 16) {
    uintptr_t r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15;
    asm volatile(
#include "frames/kernels/row_kernels_neon_tile_a64.inc"
        : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4),
          [r5] "=&r"(r5), [r6] "=&r"(r6), [r7] "=&r"(r7), [r8] "=&r"(r8), [r9] "=&r"(r9),
          [r10] "=&r"(r10), [r11] "=&r"(r11), [r12] "=&r"(r12), [r13] "=&r"(r13), [r14] "=&r"(r14),
          [r15] "=&r"(r15), [d32] "+r"(dst32), [d3] "+r"(dst3)
        : [block] "r"(block), [s1] "r"(srcRowStep), [s2] "r"(s2), [s4] "r"(s4), [s8] "r"(s8),
          [d32Step] "r"(dst32Step), [d3Step] "r"(dst3Step)
        : "cc", "memory", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11",
          "v12", "v13", "v14", "v15", "v16", "v17", "v18", "v19", "v20", "v21", "v22", "v23", "v24",
          "v25", "v26", "v27", "v28", "v29", "v30", "v31");
    block += 16 * srcRowStep;
    dst32 += 64 - 16 * dst32Step;
    dst3 += 48 - 16 * dst3Step;
  }
}
#else
// The same tile in 32-bit NEON: four 8 x 8 squares, each in all 32 eight-byte
// registers, frame row t's channels in d4t..d4t+2 and opaque alpha in d4t+3,
// so that the in-place transpose leaves every output row where `vst4`/`vst3`
// want it.  Assembly for the same reason as the aarch64 tile: with the
// intrinsics the compilers spilled and copied around every structure store.
// frames/kernels/generate/row_kernels_neon_tile_a32.py writes the included file.
template <bool kLeftward>
VELMORA_INLINE void turnTiles16(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  if (kLeftward) storeRowsFromTheLast(dst32, dst32Step, dst3, dst3Step);
  const ptrdiff_t srcNext = 24 - 8 * srcRowStep;
  const ptrdiff_t back32 = 32 - 16 * dst32Step, back3 = 24 - 16 * dst3Step;
  for (int j = 0; j < width; j += 16) {
    asm volatile(
#include "frames/kernels/row_kernels_neon_tile_a32.inc"
        : [src] "+r"(block), [dst32] "+r"(dst32), [dst3] "+r"(dst3)
        : [s1] "r"(srcRowStep), [srcNext] "r"(srcNext), [step32] "r"(dst32Step),
          [step3] "r"(dst3Step), [back32] "r"(back32), [back3] "r"(back3)
        : "memory", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11", "d12",
          "d13", "d14", "d15", "d16", "d17", "d18", "d19", "d20", "d21", "d22", "d23", "d24", "d25",
          "d26", "d27", "d28", "d29", "d30", "d31");
  }
}
#endif

// `kRows` (8 or 16) output rows by `width` pixels (a multiple of 8), in
// 8 x 8 squares: the frame is read down a column 3 * kRows bytes wide while
// the bitmap and frame rows are written front to back.
template <int kRows, bool kLeftward>
void turnSquares8(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                  uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  const uint8_t* block = kLeftward ? src - 3 * (kRows - 1) : src;
  for (int j = 0; j < width; j += 8) {
    for (int pixel = 0; pixel < kRows; pixel += 8) {
      const int k = kLeftward ? kRows - 8 - pixel : pixel;
      rotateTile8<kLeftward>(block + j * srcRowStep + 3 * pixel, srcRowStep,
                             dst32 + k * dst32Step + 4 * j, dst32Step, dst3 + k * dst3Step + 3 * j,
                             dst3Step);
    }
  }
}

#undef VELMORA_INLINE
#undef VELMORA_UNROLLED

}  // namespace

void TurnBand16x16_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                        ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnTiles16<false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16x16Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                            ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnTiles16<true>(src - 45, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16x8_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                       ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSquares8<16, false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand16x8Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                           ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSquares8<16, true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand8x8_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                      uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSquares8<8, false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

void TurnBand8x8Left_NEON(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                          ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  turnSquares8<8, true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
}

}  // namespace velmora::kernels

#endif  // VELMORA_KERNELS_HAVE_NEON
