// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/handle_registry.h"

#include <map>

namespace velmora::ndk {

// Each enumerator has its own name, callback copies included, so text() counts them apart from the
// application's own requests and metadata. "?" is reached only for a value outside the
// enumeration.
const char* handle_kind_name(HandleKind kind) {
  switch (kind) {
    case HandleKind::kManager:
      return "ACameraManager";
    case HandleKind::kIdList:
      return "ACameraIdList";
    case HandleKind::kMetadata:
      return "ACameraMetadata";
    case HandleKind::kDevice:
      return "ACameraDevice";
    case HandleKind::kRequest:
      return "ACaptureRequest";
    case HandleKind::kOutputTarget:
      return "ACameraOutputTarget";
    case HandleKind::kSessionOutput:
      return "ACaptureSessionOutput";
    case HandleKind::kOutputContainer:
      return "ACaptureSessionOutputContainer";
    case HandleKind::kSession:
      return "ACameraCaptureSession";
    case HandleKind::kCallbackRequest:
      return "ACaptureRequest (a callback's copy)";
    case HandleKind::kCallbackMetadata:
      return "ACameraMetadata (a callback's result)";
  }
  return "?";
}

std::string HandleRegistry::text() const {
  // Counting into a std::map keyed by name sorts the lines by type name: two live requests and one
  // device give the line ACameraDevice 1 and then ACaptureRequest 2. Kinds with no live handle get
  // no line.
  std::map<std::string, int> counts;
  for (const auto& entry : live_) ++counts[handle_kind_name(entry.second)];
  std::string text;
  for (const auto& entry : counts) text += entry.first + " " + std::to_string(entry.second) + "\n";
  return text;
}

}  // namespace velmora::ndk
