// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The plain sequence of GrabData after the read: OpenCV's transpose and flips
// on the frame buffer, putText for the overlay, then the per-pixel copy.  It
// is what the fused pass (frame_pass.h) must equal, pixel for pixel, in the
// frame buffer and in the bitmap, and the way the pass takes frames it does
// not convert itself.
#ifndef VELMORA_FRAMES_REFERENCE_DELIVERY_H_
#define VELMORA_FRAMES_REFERENCE_DELIVERY_H_

#include <opencv2/core/mat.hpp>

#include "frames/delivery_settings.h"
#include "frames/pixel_plane.h"

namespace velmora {

// Turns the frame a quarter turn clockwise when rotating, flips it with
// OpenCV's flip code, and draws the overlay when it is on.
void orientAndDrawReference(cv::Mat& frameBuffer, const DeliverySettings& settings);

// The above, then the copy into `bitmap` (no bitmap: null words).
void deliverFrameReference(cv::Mat& frameBuffer, const DeliverySettings& settings,
                           const BitmapPixels& bitmap);

}  // namespace velmora

#endif  // VELMORA_FRAMES_REFERENCE_DELIVERY_H_
