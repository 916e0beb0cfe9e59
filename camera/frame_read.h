// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The capture's read into the frame buffer.
#ifndef VELMORA_CAMERA_FRAME_READ_H_
#define VELMORA_CAMERA_FRAME_READ_H_

#include <opencv2/core/mat.hpp>

#include "frames/frame_buffer_pair.h"

namespace velmora::camera {

// Reads the next frame into the frame buffer as `capture >> frameBuffer`
// does (grab, then retrieve; a failed grab empties the buffer, a failed
// retrieve leaves it as it was), but hands the capture the buffer shaped
// like the frame it is about to deliver, so that a frame of the size last
// read lands in the same memory.  Any capture with cv::VideoCapture's grab
// and retrieve will do: the extension's own and the tests' scripted ones.
template <typename AnyCapture>
void readIntoFrameBuffer(AnyCapture& capture, cv::Mat& frameBuffer, bool rotate) {
  if (!capture.grab()) {
    frameBuffer.release();
    return;
  }
  cv::Mat landing = landingForNextFrame(frameBuffer, rotate);
  if (capture.retrieve(landing, 0)) frameBuffer = landing;
}

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_FRAME_READ_H_
