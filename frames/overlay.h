// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The debug overlay: "Display performance: <cols> x <rows> " in green, its
// baseline starting 8 pixels from the left and 64 below the top of the frame
// as it goes to the bitmap.  The reference path draws it with putText; the
// fused pass stamps the pixels that putText would set.  With 8-connected
// lines one pixel thick, putText only sets pixels to its colour and blends
// nothing, so the text can be drawn once per frame size, away from the
// frame, and stamped onto every frame of that size by plain code while the
// bitmap is held.
#ifndef VELMORA_FRAMES_OVERLAY_H_
#define VELMORA_FRAMES_OVERLAY_H_

#include <cstdint>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "frames/pixel_plane.h"

namespace velmora {

// Draws the overlay onto the frame with putText.
void drawSizeOverlay(cv::Mat& frame);

struct OverlayPixel {
  int32_t row;
  int32_t col;
};

// The pixels that drawSizeOverlay sets on a frame of `rows` x `cols`.  The
// list for the last size asked for is kept and returned again for that size;
// a new size replaces it.
const std::vector<OverlayPixel>& overlayPixels(int rows, int cols);

// Sets the overlay pixels to the overlay's colour in `frame` (blue 0, green
// 255, red 0, and 255 in a fourth channel) and in the bitmap when there is
// one.
void stampOverlay(const std::vector<OverlayPixel>& pixels, const PixelPlane& frame,
                  const BitmapPixels& bitmap) noexcept;

}  // namespace velmora

#endif  // VELMORA_FRAMES_OVERLAY_H_
