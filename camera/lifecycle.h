// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Opening and closing the one camera.
#ifndef VELMORA_CAMERA_LIFECYCLE_H_
#define VELMORA_CAMERA_LIFECYCLE_H_

#include <cstdint>

namespace velmora::camera {

struct Opening {
  bool opened = false;
  // The camera's preview sizes as its capture gives them, or nullptr when it
  // gives none; the text belongs to the capture.
  const char* previewSizes = nullptr;
};

// Closes any running camera, then opens camera `index`.  A capture that
// throws while opening counts as a camera that did not open, and one that
// did not open is released.  What the capture threw goes to the log.
Opening reopen(int32_t index);

// Closes the camera, frees the frame buffer and forgets the recorded size.
void closeAndForget();

// Whether a camera is open: the state mCamIsRunning records.
bool isRunning();

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_LIFECYCLE_H_
