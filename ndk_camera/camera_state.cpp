// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/camera_state.h"

#include <stdlib.h>

#include "ndk_camera/misuse.h"

namespace velmora::ndk {

// Built once, on the first call, under the language's rule for function-local statics, which also
// covers concurrent first calls. `cameras` gets one zeroed runtime per configured camera.
CameraState& camera_state() {
  // Never destroyed: device threads may still run while the process exits.
  static CameraState* state = [] {
    auto* s = new CameraState;
    s->settings = settings_from_environment();
    s->cameras.assign(s->settings.cameras.size(), CameraRuntime{});
    return s;
  }();
  return *state;
}

int camera_index(const CameraState& state, const char* id) {
  // Rejects null, and anything that does not start with a digit, before strtol runs, so a leading
  // space, '+' or '-' never parses.
  if (id == nullptr || *id < '0' || *id > '9') return -1;
  char* end = nullptr;
  const long index = strtol(id, &end, 10);
  // Trailing characters and out-of-range indices fail. With two cameras, both "2" and "1x" give
  // -1.
  if (*end != '\0' || index < 0 || static_cast<size_t>(index) >= state.cameras.size()) return -1;
  // "00" is not an id the stand-in gave out.
  if (camera_id(static_cast<int>(index)) != id) return -1;
  return static_cast<int>(index);
}

std::string camera_id(int index) { return std::to_string(index); }

// Null and an unknown handle are reported with different messages. Either way the call is reported
// once and false is returned.
bool check_handle(const CameraState& state, const void* handle, HandleKind kind, const char* call) {
  if (handle == nullptr) {
    report_misuse("%s: null %s", call, handle_kind_name(kind));
    return false;
  }
  if (!state.handles.has(handle, kind)) {
    report_misuse("%s: %s %p is unknown or was freed", call, handle_kind_name(kind), handle);
    return false;
  }
  return true;
}

bool check_readable(const CameraState& state, const void* handle, HandleKind owned, HandleKind lent,
                    const char* call) {
  // A lent handle, a copy a callback was given, passes with no report. Anything else must be a
  // live handle of the owned kind.
  if (handle != nullptr && state.handles.has(handle, lent)) return true;
  return check_handle(state, handle, owned, call);
}

bool check_owned(const CameraState& state, const void* handle, HandleKind owned, HandleKind lent,
                 const char* call) {
  // The lent kind is checked first, so a callback's copy gets this message and not the "unknown or
  // was freed" one.
  if (handle != nullptr && state.handles.has(handle, lent)) {
    report_misuse("%s: %p is the copy a callback was given; the NDK frees it", call, handle);
    return false;
  }
  return check_handle(state, handle, owned, call);
}

namespace {

// The environment is read when the library is loaded.
__attribute__((constructor)) void read_settings_at_load() { camera_state(); }

}  // namespace

}  // namespace velmora::ndk
