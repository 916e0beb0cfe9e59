// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the processor running us reports, for picking row functions once at
// run time: a build for an architecture runs on every processor of it, and
// only the functions compiled for an optional instruction set ask.
#ifndef VELMORA_FRAMES_KERNELS_CPU_FEATURES_H_
#define VELMORA_FRAMES_KERNELS_CPU_FEATURES_H_

#if defined(__arm__) && !defined(__ARM_NEON)
#include <sys/auxv.h>
#endif

namespace velmora::kernels {

#if defined(__x86_64__) || defined(__i386__)
inline bool cpuHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

inline bool cpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

#if defined(__aarch64__) || defined(__arm__)
inline bool cpuHasNeon() {
#if defined(__arm__) && !defined(__ARM_NEON)
  // 32-bit ARM built for the base architecture: NEON is optional there.
  constexpr unsigned long kHwcapNeon = 1ul << 12;
  return (getauxval(AT_HWCAP) & kHwcapNeon) != 0;
#else
  return true;
#endif
}
#endif

}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_CPU_FEATURES_H_
