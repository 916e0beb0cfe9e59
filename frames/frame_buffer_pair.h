// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Memory for turning frames a quarter turn without allocating per frame.
//
// A turned frame cannot be built over itself, so while rotation is on the
// frame buffer's allocation holds two frames: each read lands in the half the
// buffer shows, and the grab turns it into the other half and shows that
// one.  The half not shown still holds the frame as it was read until the
// next grab; the allocation, both halves, is freed with the frame buffer.
// Without rotation the frame is oriented in place and the buffer goes back to
// a single frame.
#ifndef VELMORA_FRAMES_FRAME_BUFFER_PAIR_H_
#define VELMORA_FRAMES_FRAME_BUFFER_PAIR_H_

#include <opencv2/core/mat.hpp>

namespace velmora {

// Where the next frame read into the frame buffer should land: the buffer
// itself, or, when it is half of a pair, the half shaped like the frame as
// read (rotating) or nothing (not rotating: the pair goes back to a single
// frame, which the capture allocates for the empty landing).  A capture that
// fills the landing in place puts a frame of the size last read into the
// same memory.
cv::Mat landingForNextFrame(const cv::Mat& frameBuffer, bool rotate);

// After the read, when rotating a frame of 8-bit samples: makes the frame
// buffer the half that the turned frame goes to (raw.cols rows of raw.rows
// pixels, contents not yet written) and returns the half that holds the frame
// as read.  Allocates, and copies the frame once, when the buffer is not yet
// half of a pair of its size.
cv::Mat takeRotationHalves(cv::Mat& frameBuffer);

}  // namespace velmora

#endif  // VELMORA_FRAMES_FRAME_BUFFER_PAIR_H_
