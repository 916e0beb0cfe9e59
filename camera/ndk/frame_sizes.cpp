// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/frame_sizes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace velmora::camera {

namespace {

// Widened to 64 bits before multiplying, so sides near the int limit cannot overflow the area.
int64_t area(cv::Size size) { return int64_t{size.width} * size.height; }

// Orders sizes largest first.
bool larger(cv::Size a, cv::Size b) {
  // Area decides first and width only breaks ties: 1280x720 and 960x960 both cover 921600 pixels,
  // so 1280x720 sorts first.
  return std::make_tuple(area(a), a.width) > std::make_tuple(area(b), b.width);
}

int64_t distance(cv::Size a, cv::Size b) {
  // Sum of the side differences in 64 bits; e.g. 1280x720 against a wanted 1000x700 is 280 + 20 =
  // 300.
  return std::llabs(int64_t{a.width} - b.width) + std::llabs(int64_t{a.height} - b.height);
}

}  // namespace

std::vector<cv::Size> largestFirst(std::vector<cv::Size> sizes) {
  std::sort(sizes.begin(), sizes.end(), larger);
  // unique drops only adjacent equals; equal area and width force equal height, so the sort has
  // already put every duplicate beside its twin.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

cv::Size nearestFrameSize(const std::vector<cv::Size>& offered, cv::Size wanted) {
  // Stays 0 x 0 when offered is empty, since the loop never assigns it.
  cv::Size best;
  bool found = false;
  for (const cv::Size& size : offered) {
    // Closer wins; at the same distance the larger, as largestFirst orders.
    if (!found || distance(size, wanted) < distance(best, wanted) ||
        (distance(size, wanted) == distance(best, wanted) && larger(size, best))) {
      best = size;
      found = true;
    }
  }
  return best;
}

std::string sizesText(const std::vector<cv::Size>& sizes) {
  std::string text;
  for (const cv::Size& size : sizes) {
    if (!text.empty()) text += ',';
    text += std::to_string(size.width) + 'x' + std::to_string(size.height);
  }
  return text;
}

}  // namespace velmora::camera
