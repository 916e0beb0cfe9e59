// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/reference_delivery.h"

#include <opencv2/core.hpp>

#include "frames/bitmap_transfer.h"
#include "frames/overlay.h"

namespace velmora {

void orientAndDrawReference(cv::Mat& frameBuffer, const DeliverySettings& settings) {
  if (settings.rotate) {
    // Transposing and then mirroring the columns (flip code 1) turns the frame a quarter turn
    // clockwise; the transposed result replaces the buffer before the mirror runs.
    frameBuffer = frameBuffer.t();
    cv::flip(frameBuffer, frameBuffer, 1);
  }
  cv::flip(frameBuffer, frameBuffer, settings.flipCode);
  // The overlay is drawn after both flips, so its text is never mirrored.
  if (settings.overlay) drawSizeOverlay(frameBuffer);
}

void deliverFrameReference(cv::Mat& frameBuffer, const DeliverySettings& settings,
                           const BitmapPixels& bitmap) {
  orientAndDrawReference(frameBuffer, settings);
  copyFrameToBitmap(eightBitPlane(frameBuffer), bitmap);
}

}  // namespace velmora
