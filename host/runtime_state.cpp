// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The one record of the runtime's state in the process.  It lives in the
// runtime library beside the operations, so the host and an extension linked
// against that library see the same calls, contexts and bitmaps.
#include "host/runtime_state.h"

namespace velmora::host::detail {

RuntimeState& state() {
  static RuntimeState* runtime = new RuntimeState;  // outlives every static destructor
  return *runtime;
}

uintptr_t takeHandles(size_t count) {
  const uintptr_t first = state().nextHandle;
  // A gap after each batch keeps one call's handles from running into the next.
  state().nextHandle += count + 1;
  return first;
}

int CallFrame::position(FREObject object) const {
  if (values == nullptr || object == nullptr) return -1;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(object) - firstHandle;
  return offset < values->size() ? static_cast<int>(offset) : -1;
}

}  // namespace velmora::host::detail
