// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What tests and the fuzzer read back from the NDK camera's stand-in: its
// records as text, and its pattern as the camera's picture.  Header-only, so
// that only programs linked with the stand-in and the frames library (the
// NDK builds' tests and fuzzer) pull these in.
#ifndef VELMORA_TEST_SUPPORT_STAND_IN_VIEW_H_
#define VELMORA_TEST_SUPPORT_STAND_IN_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "frames/kernels/yuv_row_kernels.h"
#include "frames/yuv_to_bgr.h"
#include "ndk_camera/stand_in_control.h"
#include "ndk_camera/text_copy.h"

namespace velmora::test_support {

// The whole text of one of the stand-in's records (velmora_ndk_misuse_text,
// velmora_ndk_live_object_text), as one consistent copy.
inline std::string standInText(size_t (*readRecord)(char*, size_t)) {
  return ndk::read_text(readRecord);
}

// Frame `frame` of the stand-in's pattern at width x height, converted by
// the reference rows: the camera's picture as 8-bit blue, green, red.
inline cv::Mat standInFrame(int width, int height, int64_t frame) {
  const int chromaWidth = (width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  std::vector<uint8_t> y(size_t(width) * size_t(height));
  std::vector<uint8_t> u(size_t(chromaWidth) * size_t(chromaHeight));
  std::vector<uint8_t> v(u.size());
  velmora_ndk_pattern(width, height, frame, y.data(), width, u.data(), v.data(), chromaWidth, 1);
  cv::Mat bgr(height, width, CV_8UC3);
  const YuvPlanes planes{y.data(), width, u.data(), v.data(), chromaWidth, 1};
  kernels::convertYuvToBgrWith(kernels::referenceYuvRowKernels(), planes, width, height, bgr.data,
                               static_cast<ptrdiff_t>(bgr.step));
  return bgr;
}

}  // namespace velmora::test_support

#endif  // VELMORA_TEST_SUPPORT_STAND_IN_VIEW_H_
