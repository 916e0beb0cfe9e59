// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// NEON YUV rows: 32 pixels of two rows a block.  sqrdmulh gives the chroma
// terms exactly as the reference rounds them and sqrshrun splits them into
// the steps to add and to take away, once for both rows; each channel is then
// uqadd and uqsub on the luma.  A structure load parts the luma into even and
// odd pixels, so each step lines up with both pixels it covers without being
// duplicated, and a zip restores the pixel order before the structure store.
// The steps of the next block are worked out while this block's rows are
// converted, so that an in-order core has independent work beside each
// result it waits for.  Whole blocks only: loads never reach past the
// block's pixels.
#include "frames/kernels/yuv_row_kernels_variants.h"

#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)

#include <arm_neon.h>

namespace velmora::kernels {

namespace {

// Sixteen chroma samples' steps, one byte each, per channel.
struct ChromaSteps {
  uint8x16_t blueAdd, blueTakeAway, greenAdd, greenTakeAway, redAdd, redTakeAway;
};

// (s - 128) << 8 for samples 0..7 and 8..15: the byte with its top bit
// flipped is s - 128 as a signed byte, and a shift by the element size
// widens it.
inline void widen(uint8x16_t samples, int16x8_t& low, int16x8_t& high) {
  const int8x16_t centred = vreinterpretq_s8_u8(veorq_u8(samples, vdupq_n_u8(0x80)));
  low = vshll_n_s8(vget_low_s8(centred), 8);
  high = vshll_n_s8(vget_high_s8(centred), 8);
}

// A term in 128ths to whole steps: (P + 64) >> 7 and (64 - P) >> 7, clamped
// to bytes, by one rounding, saturating narrow each.
inline void steps(int16x8_t low, int16x8_t high, uint8x16_t& add, uint8x16_t& takeAway) {
  add = vcombine_u8(vqrshrun_n_s16(low, 7), vqrshrun_n_s16(high, 7));
  takeAway = vcombine_u8(vqrshrun_n_s16(vnegq_s16(low), 7), vqrshrun_n_s16(vnegq_s16(high), 7));
}

inline ChromaSteps chromaSteps(uint8x16_t u, uint8x16_t v) {
  int16x8_t uLow, uHigh, vLow, vHigh;
  widen(u, uLow, uHigh);
  widen(v, vLow, vHigh);
  ChromaSteps s;
  steps(vqrdmulhq_n_s16(uLow, kYuvBlueFromU), vqrdmulhq_n_s16(uHigh, kYuvBlueFromU), s.blueAdd,
        s.blueTakeAway);
  steps(vaddq_s16(vqrdmulhq_n_s16(uLow, kYuvGreenFromU), vqrdmulhq_n_s16(vLow, kYuvGreenFromV)),
        vaddq_s16(vqrdmulhq_n_s16(uHigh, kYuvGreenFromU), vqrdmulhq_n_s16(vHigh, kYuvGreenFromV)),
        s.greenAdd, s.greenTakeAway);
  steps(vqrdmulhq_n_s16(vLow, kYuvRedFromV), vqrdmulhq_n_s16(vHigh, kYuvRedFromV), s.redAdd,
        s.redTakeAway);
  return s;
}

// One channel of 32 pixels in order: val[0] pixels 0..15, val[1] 16..31.
inline uint8x16x2_t channel(uint8x16x2_t y, uint8x16_t add, uint8x16_t takeAway) {
  return vzipq_u8(vqsubq_u8(vqaddq_u8(y.val[0], add), takeAway),
                  vqsubq_u8(vqaddq_u8(y.val[1], add), takeAway));
}

inline void convert32(const uint8_t* y, const ChromaSteps& s, uint8_t* bgr) {
  const uint8x16x2_t luma = vld2q_u8(y);
  const uint8x16x2_t b = channel(luma, s.blueAdd, s.blueTakeAway);
  const uint8x16x2_t g = channel(luma, s.greenAdd, s.greenTakeAway);
  const uint8x16x2_t r = channel(luma, s.redAdd, s.redTakeAway);
  // Named first: clang's structure stores are macros, which a braced
  // argument would split.
  const uint8x16x3_t first{{b.val[0], g.val[0], r.val[0]}};
  const uint8x16x3_t second{{b.val[1], g.val[1], r.val[1]}};
  vst3q_u8(bgr, first);
  vst3q_u8(bgr + 48, second);
}

// The chroma of the 32 pixels from `pixel` on, for each layout.
struct Nv21Chroma {
  const uint8_t* vu;
  ChromaSteps at(int pixel) const {
    const uint8x16x2_t pairs = vld2q_u8(vu + pixel);
    return chromaSteps(pairs.val[1], pairs.val[0]);
  }
};

struct Nv12Chroma {
  const uint8_t* uv;
  ChromaSteps at(int pixel) const {
    const uint8x16x2_t pairs = vld2q_u8(uv + pixel);
    return chromaSteps(pairs.val[0], pairs.val[1]);
  }
};

struct PlanarChroma {
  const uint8_t* u;
  const uint8_t* v;
  ChromaSteps at(int pixel) const {
    return chromaSteps(vld1q_u8(u + pixel / 2), vld1q_u8(v + pixel / 2));
  }
};

// Whole blocks of two rows; `width` is a positive multiple of 32.
template <typename Chroma>
void convertBlocks(const uint8_t* y0, const uint8_t* y1, Chroma chroma, uint8_t* bgr0,
                   uint8_t* bgr1, int width) {
  ChromaSteps s = chroma.at(0);
  int j = 0;
  // Of the equivalent loop bounds, the one clang 14 schedules best on the
  // modelled cores (bench/ARM.md): 99 cycles a block on the A53 instead of 105.
  for (; j < width - 32; j += 32) {
    const ChromaSteps next = chroma.at(j + 32);
    convert32(y0 + j, s, bgr0 + 3 * j);
    convert32(y1 + j, s, bgr1 + 3 * j);
    s = next;
  }
  convert32(y0 + j, s, bgr0 + 3 * j);
  convert32(y1 + j, s, bgr1 + 3 * j);
}

}  // namespace

void YuvNv21Blocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, uint8_t* bgr0,
                        uint8_t* bgr1, int width) {
  convertBlocks(y0, y1, Nv21Chroma{vu}, bgr0, bgr1, width);
}

void YuvNv12Blocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, uint8_t* bgr0,
                        uint8_t* bgr1, int width) {
  convertBlocks(y0, y1, Nv12Chroma{uv}, bgr0, bgr1, width);
}

void YuvPlanarBlocks_NEON(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                          uint8_t* bgr0, uint8_t* bgr1, int width) {
  convertBlocks(y0, y1, PlanarChroma{u, v}, bgr0, bgr1, width);
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_NEON
