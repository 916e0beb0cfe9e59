// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Byte-shuffle masks that turn the x86 YUV rows' channel vectors into
// 3-byte pixels.  Each channel of 16 pixels is one 16-byte vector; the 48
// output bytes are three 16-byte parts, and part p is the OR of the three
// channel vectors each shuffled by mask [p][channel].  A mask byte with its
// top bit set yields 0.
#ifndef VELMORA_FRAMES_KERNELS_YUV_BGR_INTERLEAVE_H_
#define VELMORA_FRAMES_KERNELS_YUV_BGR_INTERLEAVE_H_

#include <cstdint>

namespace velmora::kernels {

struct BgrInterleaveMasks {
  alignas(16) int8_t bytes[3][3][16];
};

constexpr BgrInterleaveMasks makeBgrInterleaveMasks() {
  BgrInterleaveMasks m{};
  for (int part = 0; part < 3; ++part) {
    for (int channel = 0; channel < 3; ++channel) {
      for (int i = 0; i < 16; ++i) {
        const int k = 16 * part + i;
        m.bytes[part][channel][i] = static_cast<int8_t>(k % 3 == channel ? k / 3 : -128);
      }
    }
  }
  return m;
}

inline constexpr BgrInterleaveMasks kBgrInterleaveMasks = makeBgrInterleaveMasks();

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_YUV_BGR_INTERLEAVE_H_
