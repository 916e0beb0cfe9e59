// NEON rows: 16 pixels per step through the structure loads and stores for
// the row conversions, 16 x 16 tiles transposed in registers for the
// rotation (8 x 8 where fewer than 16 rows or columns remain).  Loads never
// reach past the pixels being converted, so the tails go to the reference
// functions.
#include "frames/kernels/row_kernels_variants.h"

#if defined(VELMORA_KERNELS_HAVE_NEON)

#include <arm_neon.h>

namespace velmora::kernels {

namespace {

inline uint8x16_t reversed(uint8x16_t v) {
  const uint8x16_t halves = vrev64q_u8(v);
  return vextq_u8(halves, halves, 8);
}

void ConvertRow3_NEON(const uint8_t* src, uint8_t* dst, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16, src += 48, dst += 64) {
    const uint8x16x3_t in = vld3q_u8(src);
    const uint8x16x4_t out{{in.val[0], in.val[1], in.val[2], vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
  ConvertRow3_C(src, dst, width - j);
}

void ConvertRow4_NEON(const uint8_t* src, uint8_t* dst, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16, src += 64, dst += 64) {
    uint8x16x4_t v = vld4q_u8(src);
    v.val[3] = vdupq_n_u8(255);
    vst4q_u8(dst, v);
  }
  ConvertRow4_C(src, dst, width - j);
}

void ConvertMirrorRow3_NEON(const uint8_t* src, uint8_t* dst, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16, dst += 64) {
    const uint8x16x3_t in = vld3q_u8(src + 3 * (width - 16 - j));
    const uint8x16x4_t out{
        {reversed(in.val[0]), reversed(in.val[1]), reversed(in.val[2]), vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
  ConvertMirrorRow3_C(src, dst, width - j);
}

void ConvertMirrorRow4_NEON(const uint8_t* src, uint8_t* dst, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16, dst += 64) {
    const uint8x16x4_t in = vld4q_u8(src + 4 * (width - 16 - j));
    const uint8x16x4_t out{
        {reversed(in.val[0]), reversed(in.val[1]), reversed(in.val[2]), vdupq_n_u8(255)}};
    vst4q_u8(dst, out);
  }
  ConvertMirrorRow4_C(src, dst, width - j);
}

void PackRow_NEON(const uint8_t* src, uint8_t* dst, int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16, src += 64, dst += 48) {
    const uint8x16x4_t in = vld4q_u8(src);
    const uint8x16x3_t out{{in.val[0], in.val[1], in.val[2]}};
    vst3q_u8(dst, out);
  }
  PackRow_C(src, dst, width - j);
}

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

#if defined(__aarch64__)
// Whole tiles of sixteen output rows by sixteen pixels along a band; returns
// the pixels done.  Each half of a tile is eight pixels of all sixteen frame
// rows: frame rows t and t + 8 share register t (low and high half), three
// transpose stages leave a whole 16-pixel output row in each register, and
// every output row leaves as one st4 and one st3.
//
// It is assembly because every register is spoken for: each st4/st3 wants
// its operands in consecutive registers (the bitmap's opaque alpha fourth),
// which compilers meet with spills and copies.  v24-v26 and v28-v30 take the
// rows being stored, v27 and v31 hold alpha.  Each frame row has its own
// address register, set in one run of adds per half: the Cortex-A53, as
// LLVM models it, writes a post-indexed load's new address back only after
// every transpose result issued before it.
template <bool kLeftward>
VELMORA_INLINE int rotateTiles16(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                 ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                 int width) {
  // Walking left, lane l belongs to output row 15 - l: the rows are stored
  // from the last up.
  if (kLeftward) {
    dst32 += 15 * dst32Step;
    dst3 += 15 * dst3Step;
    dst32Step = -dst32Step;
    dst3Step = -dst3Step;
  }
  const ptrdiff_t s2 = 2 * srcRowStep, s4 = 4 * srcRowStep, s8 = 8 * srcRowStep;
  int j = 0;
  for (; j + 16 <= width; j += 16) {
    uintptr_t r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15;
    asm volatile(
        "movi v27.16b, #255\n"
        "movi v31.16b, #255\n"
        "add %x[r1], %x[block], %x[s1]\n"
        "add %x[r2], %x[block], %x[s2]\n"
        "add %x[r4], %x[block], %x[s4]\n"
        "add %x[r8], %x[block], %x[s8]\n"
        "add %x[r3], %x[r1], %x[s2]\n"
        "add %x[r5], %x[r1], %x[s4]\n"
        "add %x[r6], %x[r2], %x[s4]\n"
        "add %x[r9], %x[r1], %x[s8]\n"
        "add %x[r10], %x[r2], %x[s8]\n"
        "add %x[r12], %x[r4], %x[s8]\n"
        "add %x[r7], %x[r3], %x[s4]\n"
        "add %x[r11], %x[r3], %x[s8]\n"
        "add %x[r13], %x[r5], %x[s8]\n"
        "add %x[r14], %x[r6], %x[s8]\n"
        "add %x[r15], %x[r7], %x[s8]\n"
        "ld3 {v0.8b, v1.8b, v2.8b}, [%x[block]]\n"
        "ld3 {v3.8b, v4.8b, v5.8b}, [%x[r8]]\n"
        "ld3 {v6.8b, v7.8b, v8.8b}, [%x[r1]]\n"
        "mov v0.d[1], v3.d[0]\n"
        "ld3 {v9.8b, v10.8b, v11.8b}, [%x[r9]]\n"
        "mov v1.d[1], v4.d[0]\n"
        "mov v2.d[1], v5.d[0]\n"
        "ld3 {v3.8b, v4.8b, v5.8b}, [%x[r2]]\n"
        "mov v6.d[1], v9.d[0]\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r10]]\n"
        "mov v7.d[1], v10.d[0]\n"
        "mov v8.d[1], v11.d[0]\n"
        "ld3 {v9.8b, v10.8b, v11.8b}, [%x[r3]]\n"
        "mov v3.d[1], v12.d[0]\n"
        "ld3 {v15.8b, v16.8b, v17.8b}, [%x[r11]]\n"
        "mov v4.d[1], v13.d[0]\n"
        "mov v5.d[1], v14.d[0]\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r4]]\n"
        "mov v9.d[1], v15.d[0]\n"
        "ld3 {v18.8b, v19.8b, v20.8b}, [%x[r12]]\n"
        "mov v10.d[1], v16.d[0]\n"
        "mov v11.d[1], v17.d[0]\n"
        "ld3 {v15.8b, v16.8b, v17.8b}, [%x[r5]]\n"
        "mov v12.d[1], v18.d[0]\n"
        "ld3 {v21.8b, v22.8b, v23.8b}, [%x[r13]]\n"
        "mov v13.d[1], v19.d[0]\n"
        "mov v14.d[1], v20.d[0]\n"
        "ld3 {v18.8b, v19.8b, v20.8b}, [%x[r6]]\n"
        "trn1 v24.4s, v0.4s, v12.4s\n"
        "trn2 v12.4s, v0.4s, v12.4s\n"
        "mov v15.d[1], v21.d[0]\n"
        "ld3 {v28.8b, v29.8b, v30.8b}, [%x[r14]]\n"
        "mov v16.d[1], v22.d[0]\n"
        "mov v17.d[1], v23.d[0]\n"
        "trn1 v0.4s, v1.4s, v13.4s\n"
        "ld3 {v21.8b, v22.8b, v23.8b}, [%x[r7]]\n"
        "trn1 v25.4s, v6.4s, v15.4s\n"
        "trn1 v26.4s, v2.4s, v14.4s\n"
        "mov v18.d[1], v28.d[0]\n"
        "mov v19.d[1], v29.d[0]\n"
        "mov v20.d[1], v30.d[0]\n"
        "trn1 v28.4s, v7.4s, v16.4s\n"
        "trn1 v29.4s, v8.4s, v17.4s\n"
        "trn2 v15.4s, v6.4s, v15.4s\n"
        "trn1 v6.4s, v3.4s, v18.4s\n"
        "trn1 v30.4s, v4.4s, v19.4s\n"
        "trn2 v18.4s, v3.4s, v18.4s\n"
        "trn1 v3.4s, v5.4s, v20.4s\n"
        "trn2 v13.4s, v1.4s, v13.4s\n"
        "trn2 v16.4s, v7.4s, v16.4s\n"
        "trn1 v1.8h, v24.8h, v6.8h\n"
        "trn1 v7.8h, v0.8h, v30.8h\n"
        "trn2 v6.8h, v24.8h, v6.8h\n"
        "trn1 v24.8h, v26.8h, v3.8h\n"
        "trn2 v30.8h, v0.8h, v30.8h\n"
        "trn2 v3.8h, v26.8h, v3.8h\n"
        "trn2 v19.4s, v4.4s, v19.4s\n"
        "trn2 v14.4s, v2.4s, v14.4s\n"
        "trn2 v17.4s, v8.4s, v17.4s\n"
        "trn2 v20.4s, v5.4s, v20.4s\n"
        "trn1 v0.8h, v12.8h, v18.8h\n"
        "trn2 v18.8h, v12.8h, v18.8h\n"
        "trn1 v2.8h, v13.8h, v19.8h\n"
        "trn2 v19.8h, v13.8h, v19.8h\n"
        "trn1 v4.8h, v14.8h, v20.8h\n"
        "trn2 v20.8h, v14.8h, v20.8h\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r15]]\n"
        "mov v21.d[1], v12.d[0]\n"
        "mov v22.d[1], v13.d[0]\n"
        "mov v23.d[1], v14.d[0]\n"
        "trn1 v5.4s, v9.4s, v21.4s\n"
        "trn1 v8.4s, v10.4s, v22.4s\n"
        "trn1 v12.4s, v11.4s, v23.4s\n"
        "trn2 v21.4s, v9.4s, v21.4s\n"
        "trn2 v22.4s, v10.4s, v22.4s\n"
        "trn2 v23.4s, v11.4s, v23.4s\n"
        "trn1 v9.8h, v25.8h, v5.8h\n"
        "trn1 v10.8h, v28.8h, v8.8h\n"
        "trn1 v11.8h, v29.8h, v12.8h\n"
        "trn2 v5.8h, v25.8h, v5.8h\n"
        "trn2 v8.8h, v28.8h, v8.8h\n"
        "trn2 v12.8h, v29.8h, v12.8h\n"
        "trn1 v13.8h, v15.8h, v21.8h\n"
        "trn1 v14.8h, v16.8h, v22.8h\n"
        "trn1 v25.8h, v17.8h, v23.8h\n"
        "trn2 v21.8h, v15.8h, v21.8h\n"
        "trn2 v22.8h, v16.8h, v22.8h\n"
        "trn2 v23.8h, v17.8h, v23.8h\n"
        "mov v15.16b, v25.16b\n"
        "mov v16.16b, v30.16b\n"
        "trn2 v28.16b, v1.16b, v9.16b\n"
        "trn1 v25.16b, v7.16b, v10.16b\n"
        "trn2 v29.16b, v7.16b, v10.16b\n"
        "trn1 v26.16b, v24.16b, v11.16b\n"
        "trn2 v30.16b, v24.16b, v11.16b\n"
        "trn1 v24.16b, v1.16b, v9.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v6.16b, v5.16b\n"
        "trn2 v28.16b, v6.16b, v5.16b\n"
        "trn1 v25.16b, v16.16b, v8.16b\n"
        "trn2 v29.16b, v16.16b, v8.16b\n"
        "trn1 v26.16b, v3.16b, v12.16b\n"
        "trn2 v30.16b, v3.16b, v12.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v0.16b, v13.16b\n"
        "trn2 v28.16b, v0.16b, v13.16b\n"
        "trn1 v25.16b, v2.16b, v14.16b\n"
        "trn2 v29.16b, v2.16b, v14.16b\n"
        "trn1 v26.16b, v4.16b, v15.16b\n"
        "trn2 v30.16b, v4.16b, v15.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v18.16b, v21.16b\n"
        "trn2 v28.16b, v18.16b, v21.16b\n"
        "trn1 v25.16b, v19.16b, v22.16b\n"
        "trn2 v29.16b, v19.16b, v22.16b\n"
        "trn1 v26.16b, v20.16b, v23.16b\n"
        "trn2 v30.16b, v20.16b, v23.16b\n"
        "add %x[r0], %x[block], #24\n"
        "add %x[r1], %x[r1], #24\n"
        "add %x[r2], %x[r2], #24\n"
        "add %x[r3], %x[r3], #24\n"
        "add %x[r4], %x[r4], #24\n"
        "add %x[r5], %x[r5], #24\n"
        "add %x[r6], %x[r6], #24\n"
        "add %x[r7], %x[r7], #24\n"
        "add %x[r8], %x[r8], #24\n"
        "add %x[r9], %x[r9], #24\n"
        "add %x[r10], %x[r10], #24\n"
        "add %x[r11], %x[r11], #24\n"
        "add %x[r12], %x[r12], #24\n"
        "add %x[r13], %x[r13], #24\n"
        "add %x[r14], %x[r14], #24\n"
        "add %x[r15], %x[r15], #24\n"
        "ld3 {v0.8b, v1.8b, v2.8b}, [%x[r0]]\n"
        "ld3 {v3.8b, v4.8b, v5.8b}, [%x[r8]]\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "ld3 {v6.8b, v7.8b, v8.8b}, [%x[r1]]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "mov v0.d[1], v3.d[0]\n"
        "ld3 {v9.8b, v10.8b, v11.8b}, [%x[r9]]\n"
        "mov v1.d[1], v4.d[0]\n"
        "mov v2.d[1], v5.d[0]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "ld3 {v3.8b, v4.8b, v5.8b}, [%x[r2]]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "mov v6.d[1], v9.d[0]\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r10]]\n"
        "mov v7.d[1], v10.d[0]\n"
        "mov v8.d[1], v11.d[0]\n"
        "ld3 {v9.8b, v10.8b, v11.8b}, [%x[r3]]\n"
        "mov v3.d[1], v12.d[0]\n"
        "ld3 {v15.8b, v16.8b, v17.8b}, [%x[r11]]\n"
        "mov v4.d[1], v13.d[0]\n"
        "mov v5.d[1], v14.d[0]\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r4]]\n"
        "mov v9.d[1], v15.d[0]\n"
        "ld3 {v18.8b, v19.8b, v20.8b}, [%x[r12]]\n"
        "mov v10.d[1], v16.d[0]\n"
        "mov v11.d[1], v17.d[0]\n"
        "ld3 {v15.8b, v16.8b, v17.8b}, [%x[r5]]\n"
        "mov v12.d[1], v18.d[0]\n"
        "ld3 {v21.8b, v22.8b, v23.8b}, [%x[r13]]\n"
        "mov v13.d[1], v19.d[0]\n"
        "mov v14.d[1], v20.d[0]\n"
        "ld3 {v18.8b, v19.8b, v20.8b}, [%x[r6]]\n"
        "trn1 v24.4s, v0.4s, v12.4s\n"
        "trn2 v12.4s, v0.4s, v12.4s\n"
        "mov v15.d[1], v21.d[0]\n"
        "ld3 {v28.8b, v29.8b, v30.8b}, [%x[r14]]\n"
        "mov v16.d[1], v22.d[0]\n"
        "mov v17.d[1], v23.d[0]\n"
        "trn1 v0.4s, v1.4s, v13.4s\n"
        "ld3 {v21.8b, v22.8b, v23.8b}, [%x[r7]]\n"
        "trn1 v25.4s, v6.4s, v15.4s\n"
        "trn1 v26.4s, v2.4s, v14.4s\n"
        "mov v18.d[1], v28.d[0]\n"
        "mov v19.d[1], v29.d[0]\n"
        "mov v20.d[1], v30.d[0]\n"
        "trn1 v28.4s, v7.4s, v16.4s\n"
        "trn1 v29.4s, v8.4s, v17.4s\n"
        "trn2 v15.4s, v6.4s, v15.4s\n"
        "trn1 v6.4s, v3.4s, v18.4s\n"
        "trn1 v30.4s, v4.4s, v19.4s\n"
        "trn2 v18.4s, v3.4s, v18.4s\n"
        "trn1 v3.4s, v5.4s, v20.4s\n"
        "trn2 v13.4s, v1.4s, v13.4s\n"
        "trn2 v16.4s, v7.4s, v16.4s\n"
        "trn1 v1.8h, v24.8h, v6.8h\n"
        "trn1 v7.8h, v0.8h, v30.8h\n"
        "trn2 v6.8h, v24.8h, v6.8h\n"
        "trn1 v24.8h, v26.8h, v3.8h\n"
        "trn2 v30.8h, v0.8h, v30.8h\n"
        "trn2 v3.8h, v26.8h, v3.8h\n"
        "trn2 v19.4s, v4.4s, v19.4s\n"
        "trn2 v14.4s, v2.4s, v14.4s\n"
        "trn2 v17.4s, v8.4s, v17.4s\n"
        "trn2 v20.4s, v5.4s, v20.4s\n"
        "trn1 v0.8h, v12.8h, v18.8h\n"
        "trn2 v18.8h, v12.8h, v18.8h\n"
        "trn1 v2.8h, v13.8h, v19.8h\n"
        "trn2 v19.8h, v13.8h, v19.8h\n"
        "trn1 v4.8h, v14.8h, v20.8h\n"
        "trn2 v20.8h, v14.8h, v20.8h\n"
        "ld3 {v12.8b, v13.8b, v14.8b}, [%x[r15]]\n"
        "mov v21.d[1], v12.d[0]\n"
        "mov v22.d[1], v13.d[0]\n"
        "mov v23.d[1], v14.d[0]\n"
        "trn1 v5.4s, v9.4s, v21.4s\n"
        "trn1 v8.4s, v10.4s, v22.4s\n"
        "trn1 v12.4s, v11.4s, v23.4s\n"
        "trn2 v21.4s, v9.4s, v21.4s\n"
        "trn2 v22.4s, v10.4s, v22.4s\n"
        "trn2 v23.4s, v11.4s, v23.4s\n"
        "trn1 v9.8h, v25.8h, v5.8h\n"
        "trn1 v10.8h, v28.8h, v8.8h\n"
        "trn1 v11.8h, v29.8h, v12.8h\n"
        "trn2 v5.8h, v25.8h, v5.8h\n"
        "trn2 v8.8h, v28.8h, v8.8h\n"
        "trn2 v12.8h, v29.8h, v12.8h\n"
        "trn1 v13.8h, v15.8h, v21.8h\n"
        "trn1 v14.8h, v16.8h, v22.8h\n"
        "trn1 v25.8h, v17.8h, v23.8h\n"
        "trn2 v21.8h, v15.8h, v21.8h\n"
        "trn2 v22.8h, v16.8h, v22.8h\n"
        "trn2 v23.8h, v17.8h, v23.8h\n"
        "mov v15.16b, v25.16b\n"
        "mov v16.16b, v30.16b\n"
        "trn2 v28.16b, v1.16b, v9.16b\n"
        "trn1 v25.16b, v7.16b, v10.16b\n"
        "trn2 v29.16b, v7.16b, v10.16b\n"
        "trn1 v26.16b, v24.16b, v11.16b\n"
        "trn2 v30.16b, v24.16b, v11.16b\n"
        "trn1 v24.16b, v1.16b, v9.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v6.16b, v5.16b\n"
        "trn2 v28.16b, v6.16b, v5.16b\n"
        "trn1 v25.16b, v16.16b, v8.16b\n"
        "trn2 v29.16b, v16.16b, v8.16b\n"
        "trn1 v26.16b, v3.16b, v12.16b\n"
        "trn2 v30.16b, v3.16b, v12.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v0.16b, v13.16b\n"
        "trn2 v28.16b, v0.16b, v13.16b\n"
        "trn1 v25.16b, v2.16b, v14.16b\n"
        "trn2 v29.16b, v2.16b, v14.16b\n"
        "trn1 v26.16b, v4.16b, v15.16b\n"
        "trn2 v30.16b, v4.16b, v15.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
        "trn1 v24.16b, v18.16b, v21.16b\n"
        "trn2 v28.16b, v18.16b, v21.16b\n"
        "trn1 v25.16b, v19.16b, v22.16b\n"
        "trn2 v29.16b, v19.16b, v22.16b\n"
        "trn1 v26.16b, v20.16b, v23.16b\n"
        "trn2 v30.16b, v20.16b, v23.16b\n"
        "st4 {v24.16b, v25.16b, v26.16b, v27.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v24.16b, v25.16b, v26.16b}, [%x[d3]], %x[d3Step]\n"
        "st4 {v28.16b, v29.16b, v30.16b, v31.16b}, [%x[d32]], %x[d32Step]\n"
        "st3 {v28.16b, v29.16b, v30.16b}, [%x[d3]], %x[d3Step]\n"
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
  return j;
}
#else
// 32-bit NEON has sixteen 16-byte registers, too few even for half a tile,
// so the tile is four 8 x 8 squares in 8-byte registers (where one vtrn
// yields both results of a stage).
template <bool kLeftward>
VELMORA_INLINE void rotateTile16(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                 ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step) {
  VELMORA_UNROLLED for (int j = 0; j < 16; j += 8) {
    VELMORA_UNROLLED for (int pixel = 0; pixel < 16; pixel += 8) {
      const int k = kLeftward ? 8 - pixel : pixel;
      rotateTile8<kLeftward>(block + j * srcRowStep + 3 * pixel, srcRowStep,
                             dst32 + k * dst32Step + 4 * j, dst32Step, dst3 + k * dst3Step + 3 * j,
                             dst3Step);
    }
  }
}

template <bool kLeftward>
VELMORA_INLINE int rotateTiles16(const uint8_t* block, ptrdiff_t srcRowStep, uint8_t* dst32,
                                 ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                                 int width) {
  int j = 0;
  for (; j + 16 <= width; j += 16) {
    rotateTile16<kLeftward>(block + j * srcRowStep, srcRowStep, dst32 + 4 * j, dst32Step,
                            dst3 + 3 * j, dst3Step);
  }
  return j;
}
#endif

// `kRows` (8 or 16) output rows, a tile of 16 frame rows at a time along
// them, as SSSE3 does: the frame is read down a column 3 * kRows bytes wide
// while the bitmap and frame rows are written front to back.  Widths that
// are not a multiple of the tile take 8 x 8 squares, then the reference.
template <int kRows, bool kLeftward>
void rotateBand(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32, ptrdiff_t dst32Step,
                uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  const uint8_t* block = kLeftward ? src - 3 * (kRows - 1) : src;
  int j = 0;
  if constexpr (kRows == 16) {
    j = rotateTiles16<kLeftward>(block, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
  }
  for (; j + 8 <= width; j += 8) {
    for (int pixel = 0; pixel < kRows; pixel += 8) {
      const int k = kLeftward ? kRows - 8 - pixel : pixel;
      rotateTile8<kLeftward>(block + j * srcRowStep + 3 * pixel, srcRowStep,
                             dst32 + k * dst32Step + 4 * j, dst32Step, dst3 + k * dst3Step + 3 * j,
                             dst3Step);
    }
  }
  RotateRows3_C(src + j * srcRowStep, srcRowStep, kLeftward ? -3 : 3, dst32 + 4 * j, dst32Step,
                dst3 + 3 * j, dst3Step, kRows, width - j);
}

template <int kRows>
void rotateBand(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep, uint8_t* dst32,
                ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  if (srcPixelStep > 0) {
    rotateBand<kRows, false>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
  } else {
    rotateBand<kRows, true>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
  }
}

void RotateRows3_NEON(const uint8_t* src, ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep,
                      uint8_t* dst32, ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step,
                      int rows, int width) {
  if (dst32 == nullptr || (srcPixelStep != 3 && srcPixelStep != -3)) {
    RotateRows3_C(src, srcRowStep, srcPixelStep, dst32, dst32Step, dst3, dst3Step, rows, width);
    return;
  }
  int k = 0;
  for (; k + 16 <= rows; k += 16) {
    rotateBand<16>(src + k * srcPixelStep, srcRowStep, srcPixelStep, dst32 + k * dst32Step,
                   dst32Step, dst3 + k * dst3Step, dst3Step, width);
  }
  for (; k + 8 <= rows; k += 8) {
    rotateBand<8>(src + k * srcPixelStep, srcRowStep, srcPixelStep, dst32 + k * dst32Step,
                  dst32Step, dst3 + k * dst3Step, dst3Step, width);
  }
  RotateRows3_C(src + k * srcPixelStep, srcRowStep, srcPixelStep, dst32 + k * dst32Step, dst32Step,
                dst3 + k * dst3Step, dst3Step, rows - k, width);
}

#undef VELMORA_INLINE
#undef VELMORA_UNROLLED

}  // namespace

const RowKernels& neonRowKernels() {
  static const RowKernels kernels{"NEON",
                                  &ConvertRow3_NEON,
                                  &ConvertRow4_NEON,
                                  &ConvertMirrorRow3_NEON,
                                  &ConvertMirrorRow4_NEON,
                                  &PackRow_NEON,
                                  &RotateRows3_NEON};
  return kernels;
}

}  // namespace velmora::kernels

#endif  // VELMORA_KERNELS_HAVE_NEON
