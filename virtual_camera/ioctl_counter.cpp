// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "virtual_camera/ioctl_counter.h"

namespace velmora::vcam {

void IoctlCounter::count(std::uint32_t request) {
  for (Slot& slot : slots_) {
    // Slots fill in order and their counts never drop, so the used slots stay contiguous. A
    // request with no slot claims the first empty one, and new requests are ignored once all slots
    // are full.
    if (slot.calls == 0) slot.request = request;
    if (slot.request == request) {
      ++slot.calls;
      return;
    }
  }
}

std::uint64_t IoctlCounter::calls(std::uint32_t request) const {
  for (const Slot& slot : slots_) {
    // Unused slots are skipped by their zero count, not by their request field.
    if (slot.calls != 0 && slot.request == request) return slot.calls;
  }
  return 0;
}

}  // namespace velmora::vcam
