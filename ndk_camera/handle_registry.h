// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Every object libcamera2ndk.so of the stand-in handed to the application
// and that is not yet freed, so that a call with a freed, foreign or never
// created pointer is answered and recorded instead of crashing, and so that
// tests can see what a capture left behind.
#ifndef VELMORA_NDK_CAMERA_HANDLE_REGISTRY_H_
#define VELMORA_NDK_CAMERA_HANDLE_REGISTRY_H_

#include <map>
#include <string>

namespace velmora::ndk {

enum class HandleKind {
  kManager,
  kIdList,
  kMetadata,
  kDevice,
  kRequest,
  kOutputTarget,
  kSessionOutput,
  kOutputContainer,
  kSession,
  // Copies a callback is given for as long as it runs; the NDK frees them.
  kCallbackRequest,
  kCallbackMetadata,
};

const char* handle_kind_name(HandleKind kind);

class HandleRegistry {
 public:
  void add(const void* handle, HandleKind kind) { live_[handle] = kind; }
  void remove(const void* handle) { live_.erase(handle); }
  bool has(const void* handle, HandleKind kind) const {
    const auto found = live_.find(handle);
    return found != live_.end() && found->second == kind;
  }
  bool has_any(const void* handle) const { return live_.count(handle) != 0; }
  int count() const { return static_cast<int>(live_.size()); }
  // "<type> <count>\n" for each kind alive.
  std::string text() const;

 private:
  // Ordered: one allocation per handle and never a rehash, so that what an
  // application's call allocates does not depend on what came before it.
  std::map<const void*, HandleKind> live_;
};

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_HANDLE_REGISTRY_H_
