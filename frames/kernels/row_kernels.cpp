// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Picks the row functions once per process from what the processor reports.
#include "frames/kernels/row_kernels.h"

#include "frames/kernels/cpu_features.h"
#include "frames/kernels/row_kernels_variants.h"

namespace velmora::kernels {

std::vector<const RowKernels*> availableRowKernels() {
  std::vector<const RowKernels*> sets{&referenceRowKernels()};
#if defined(VELMORA_KERNELS_HAVE_SSSE3)
  if (cpuHasSsse3()) sets.push_back(&ssse3RowKernels());
#endif
#if defined(VELMORA_KERNELS_HAVE_AVX2)
  if (cpuHasAvx2()) sets.push_back(&avx2RowKernels());
#endif
#if defined(VELMORA_KERNELS_HAVE_NEON)
  if (cpuHasNeon()) sets.push_back(&neonRowKernels());
#endif
  return sets;
}

const RowKernels& rowKernels() {
  static const RowKernels* const best = availableRowKernels().back();
  return *best;
}

}  // namespace velmora::kernels
