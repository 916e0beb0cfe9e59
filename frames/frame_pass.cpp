// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/frame_pass.h"

#include "frames/bitmap_transfer.h"
#include "frames/frame_buffer_pair.h"
#include "frames/orient_convert.h"
#include "frames/reference_delivery.h"

namespace velmora {

namespace {

bool takenByPass(const PixelPlane& frame) { return frame.channels == 3 || frame.channels == 4; }

}  // namespace

FramePass FramePass::prepare(cv::Mat& frameBuffer, const DeliverySettings& settings,
                             const kernels::RowKernels& kernels) {
  FramePass pass(kernels);
  if (!takenByPass(eightBitPlane(frameBuffer))) {
    orientAndDrawReference(frameBuffer, settings);
    pass.shown_ = eightBitPlane(frameBuffer);
    return pass;
  }
  pass.fused_ = true;
  pass.rotate_ = settings.rotate;
  pass.flipCode_ = settings.flipCode;
  // The overlay, which may allocate and so throw, comes first: once the
  // frame buffer shows the half a turned frame goes to, nothing may stop the
  // pass from filling it.
  if (settings.overlay) {
    pass.overlay_ = settings.rotate ? &overlayPixels(frameBuffer.cols, frameBuffer.rows)
                                    : &overlayPixels(frameBuffer.rows, frameBuffer.cols);
  }
  if (settings.rotate) {
    pass.readHalf_ = takeRotationHalves(frameBuffer);
    pass.asRead_ = eightBitPlane(pass.readHalf_);
  } else {
    pass.asRead_ = eightBitPlane(frameBuffer);
  }
  pass.shown_ = eightBitPlane(frameBuffer);
  return pass;
}

void FramePass::finish(const BitmapPixels& bitmap) const noexcept {
  if (!fused_) {
    copyFrameToBitmap(shown_, bitmap);
    return;
  }
  const BitmapPixels into = frameFitsBitmap(shown_, bitmap) ? bitmap : BitmapPixels{};
  orientAndConvert(asRead_, shown_, rotate_, flipCode_, into, kernels_);
  if (overlay_ != nullptr) stampOverlay(*overlay_, shown_, into);
}

}  // namespace velmora
