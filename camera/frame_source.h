// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The next frame of the running camera, read into the frame buffer and
// prepared for the script's bitmap as the switches say.
#ifndef VELMORA_CAMERA_FRAME_SOURCE_H_
#define VELMORA_CAMERA_FRAME_SOURCE_H_

#include "frames/frame_pass.h"

namespace velmora::camera {

// Reads the switches once, reads the next frame into the frame buffer and
// prepares its pass; the caller finishes the pass into the bitmap.  Only
// while the camera runs.  All OpenCV work ends here, so an exception from
// the capture or the drawing is thrown before any bitmap is held.
FramePass prepareNextFrame();

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_FRAME_SOURCE_H_
