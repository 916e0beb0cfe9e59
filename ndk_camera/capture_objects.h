// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The plain objects of a capture: requests and their targets, session
// outputs and their container, and the manager and id list.
#ifndef VELMORA_NDK_CAMERA_CAPTURE_OBJECTS_H_
#define VELMORA_NDK_CAMERA_CAPTURE_OBJECTS_H_

#include <camera/NdkCameraDevice.h>
#include <camera/NdkCameraManager.h>

#include <string>
#include <vector>

#include "ndk_camera/camera_metadata.h"

struct ACameraManager {
  int unused = 0;
};

struct ACameraOutputTarget {
  ANativeWindow* window;
};

struct ACaptureSessionOutput {
  ANativeWindow* window;
};

// Holds outputs by value, as the NDK does: an output may be freed once added.
struct ACaptureSessionOutputContainer {
  std::vector<ANativeWindow*> windows;
};

struct ACaptureRequest {
  int camera = 0;
  ACameraMetadata settings;
  // Targets by value, in the order added.
  std::vector<ANativeWindow*> targets;
};

namespace velmora::ndk {

// An id list together with the strings it points to.
struct OwnedIdList {
  ACameraIdList list{};
  std::vector<std::string> ids;
  std::vector<const char*> pointers;
};

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CAPTURE_OBJECTS_H_
