// NEON YUV rows: 32 pixels a block.  A structure load parts the luma into
// even and odd pixels, so that each chroma term lines up with both pixels
// it covers without being duplicated; sqrdmulh gives the terms exactly as
// the reference rounds them, umlal adds 64 Y, sqrshrun rounds, clamps and
// narrows in one step, and a zip restores the pixel order before the
// structure store.  Loads never reach past the block's pixels, so the tails
// go to the reference.
#include "frames/kernels/yuv_row_kernels_variants.h"

#if defined(VELMORA_YUV_KERNELS_HAVE_NEON)

#include <arm_neon.h>

namespace velmora::kernels {

namespace {

// Sixteen chroma samples as (U - 128) << 8 and (V - 128) << 8 in 16-bit
// lanes, samples 0..7 and 8..15.
struct Chroma16 {
  int16x8_t uLow, uHigh, vLow, vHigh;
};

// (s - 128) << 8: the byte with its top bit flipped is s - 128 as a signed
// byte, and a shift by the element size widens it.
inline void widen(uint8x16_t samples, int16x8_t& low, int16x8_t& high) {
  const int8x16_t centred = vreinterpretq_s8_u8(veorq_u8(samples, vdupq_n_u8(0x80)));
  low = vshll_n_s8(vget_low_s8(centred), 8);
  high = vshll_n_s8(vget_high_s8(centred), 8);
}

inline Chroma16 chroma(uint8x16_t u, uint8x16_t v) {
  Chroma16 c;
  widen(u, c.uLow, c.uHigh);
  widen(v, c.vLow, c.vHigh);
  return c;
}

// clamp((64 Y + term + 32) >> 6) for eight pixels: the sum wraps in unsigned
// lanes exactly as it would in signed ones, and stays within 16 bits.
inline uint8x8_t channel8(int16x8_t term, uint8x8_t y) {
  const uint16x8_t sum = vmlal_u8(vreinterpretq_u16_s16(term), y, vdup_n_u8(64));
  return vqrshrun_n_s16(vreinterpretq_s16_u16(sum), 6);
}

// One channel of 32 pixels in order: val[0] pixels 0..15, val[1] 16..31.
inline uint8x16x2_t channel(int16x8_t termLow, int16x8_t termHigh, uint8x16x2_t y) {
  const uint8x16_t even = vcombine_u8(channel8(termLow, vget_low_u8(y.val[0])),
                                      channel8(termHigh, vget_high_u8(y.val[0])));
  const uint8x16_t odd = vcombine_u8(channel8(termLow, vget_low_u8(y.val[1])),
                                     channel8(termHigh, vget_high_u8(y.val[1])));
  return vzipq_u8(even, odd);
}

inline void convert32(const uint8_t* y, const Chroma16& c, uint8_t* bgr) {
  const uint8x16x2_t luma = vld2q_u8(y);
  const int16x8_t greenLow =
      vaddq_s16(vqrdmulhq_n_s16(c.uLow, kYuvGreenFromU), vqrdmulhq_n_s16(c.vLow, kYuvGreenFromV));
  const int16x8_t greenHigh =
      vaddq_s16(vqrdmulhq_n_s16(c.uHigh, kYuvGreenFromU), vqrdmulhq_n_s16(c.vHigh, kYuvGreenFromV));
  const uint8x16x2_t b = channel(vqrdmulhq_n_s16(c.uLow, kYuvBlueFromU),
                                 vqrdmulhq_n_s16(c.uHigh, kYuvBlueFromU), luma);
  const uint8x16x2_t g = channel(greenLow, greenHigh, luma);
  const uint8x16x2_t r =
      channel(vqrdmulhq_n_s16(c.vLow, kYuvRedFromV), vqrdmulhq_n_s16(c.vHigh, kYuvRedFromV), luma);
  vst3q_u8(bgr, uint8x16x3_t{{b.val[0], g.val[0], r.val[0]}});
  vst3q_u8(bgr + 48, uint8x16x3_t{{b.val[1], g.val[1], r.val[1]}});
}

void YuvNv21Row_NEON(const uint8_t* y, const uint8_t* vu, uint8_t* bgr, int width) {
  int j = 0;
  for (; j + 32 <= width; j += 32) {
    const uint8x16x2_t pairs = vld2q_u8(vu + j);
    convert32(y + j, chroma(pairs.val[1], pairs.val[0]), bgr + 3 * j);
  }
  YuvNv21Row_C(y + j, vu + j, bgr + 3 * j, width - j);
}

void YuvNv12Row_NEON(const uint8_t* y, const uint8_t* uv, uint8_t* bgr, int width) {
  int j = 0;
  for (; j + 32 <= width; j += 32) {
    const uint8x16x2_t pairs = vld2q_u8(uv + j);
    convert32(y + j, chroma(pairs.val[0], pairs.val[1]), bgr + 3 * j);
  }
  YuvNv12Row_C(y + j, uv + j, bgr + 3 * j, width - j);
}

void YuvPlanarRow_NEON(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr,
                       int width) {
  int j = 0;
  for (; j + 32 <= width; j += 32) {
    convert32(y + j, chroma(vld1q_u8(u + j / 2), vld1q_u8(v + j / 2)), bgr + 3 * j);
  }
  YuvPlanarRow_C(y + j, u + j / 2, v + j / 2, bgr + 3 * j, width - j);
}

}  // namespace

const YuvRowKernels& neonYuvRowKernels() {
  static const YuvRowKernels kernels{"NEON", &YuvNv21Row_NEON, &YuvNv12Row_NEON,
                                     &YuvPlanarRow_NEON};
  return kernels;
}

}  // namespace velmora::kernels

#endif  // VELMORA_YUV_KERNELS_HAVE_NEON
