// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/preview_sizes.h"

#include <cstring>

namespace velmora {

uint64_t previewSizesAddress(double answer, unsigned pointerBits) {
  uint64_t pattern = 0;
  // Copies the double's bits as they are, with no numeric conversion.
  std::memcpy(&pattern, &answer, sizeof pattern);
  // A 32-bit reader keeps only the low half, where previewSizesAnswer places the pointer.
  return pointerBits == 32 ? (pattern & 0xffffffffu) : pattern;
}

double previewSizesAnswer(const char* text) {
  // Zero-extends into 64 bits, leaving the high half zero on 32-bit targets.
  const uint64_t pattern = reinterpret_cast<uintptr_t>(text);
  double answer = 0.0;
  std::memcpy(&answer, &pattern, sizeof answer);
  return answer;
}

bool previewSizesCarryPointer() {
#if defined(VELMORA_PREVIEW_SIZES_POINTER)
  return true;
#else
  return false;
#endif
}

const char* previewSizesText(double answer) {
  // An unconfigured build never reads a plain answer such as -1 as an address.
  if (!previewSizesCarryPointer()) return nullptr;
  const uint64_t address = previewSizesAddress(answer, sizeof(void*) * 8);
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(address));
}

}  // namespace velmora
