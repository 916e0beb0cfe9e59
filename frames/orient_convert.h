// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The fused pass of frame delivery: one walk over the frame that turns and
// flips it into its final place in the frame buffer and, when a bitmap of its
// size is held, converts each pixel into the bitmap on the way.
#ifndef VELMORA_FRAMES_ORIENT_CONVERT_H_
#define VELMORA_FRAMES_ORIENT_CONVERT_H_

#include <cstdint>

#include "frames/kernels/row_kernels.h"
#include "frames/pixel_plane.h"

namespace velmora {

// Frames of 3 or 4 channels.  Without rotation `shown` must be `asRead` itself:
// rows are swapped and mirrored in place.  With rotation `shown` is a separate
// plane of asRead.cols rows of asRead.rows pixels.  Upright frames, and turned
// frames of 3 channels going into a bitmap, take the row functions of
// `kernels`; the rest go through the reference rotation.
void orientAndConvert(const PixelPlane& asRead, const PixelPlane& shown, bool rotate,
                      int32_t flipCode, const BitmapPixels& bitmap,
                      const kernels::RowKernels& kernels) noexcept;

}  // namespace velmora

#endif  // VELMORA_FRAMES_ORIENT_CONVERT_H_
