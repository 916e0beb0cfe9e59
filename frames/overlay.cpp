// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "frames/overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace velmora {

namespace {

constexpr int kFont = cv::FONT_HERSHEY_COMPLEX_SMALL;
constexpr double kScale = 1.0;
constexpr int kThickness = 1;
constexpr int kLeft = 8;
constexpr int kBaseline = 64;
// In the frame's channel order, blue, green, red; the fourth reaches only a
// fourth channel (and is the bitmap's alpha).
constexpr uint8_t kColour[4] = {0, 255, 0, 255};

// Room kept around the text's measured box.  Hershey strokes stay within a
// few pixels of it; with this margin the canvas edge never cuts a stroke, so
// a canvas cut down to the text draws the same pixels as the whole frame.
constexpr int kMargin = 24;

struct SizeText {
  char text[256];
  SizeText(int cols, int rows) {
    std::snprintf(text, sizeof text, "Display performance: %d x %d ", cols, rows);
  }
};

// The text for a frame of `cols` x `rows`, drawn onto `canvas`, which may be
// smaller than that frame.
void drawText(cv::Mat& canvas, int cols, int rows) {
  const SizeText size(cols, rows);
  cv::putText(canvas, size.text, {kLeft, kBaseline}, kFont, kScale,
              cv::Scalar(kColour[0], kColour[1], kColour[2], kColour[3]), kThickness, cv::LINE_8,
              false);
}

struct CachedOverlay {
  int rows = -1;
  int cols = -1;
  std::vector<OverlayPixel> pixels;
};

CachedOverlay& cache() {
  static CachedOverlay overlay;
  return overlay;
}

std::vector<OverlayPixel> rasterise(int rows, int cols) {
  int baseline = 0;
  const cv::Size text =
      cv::getTextSize(SizeText(cols, rows).text, kFont, kScale, kThickness, &baseline);
  const int canvasRows = std::min(rows, kBaseline + baseline + kMargin);
  const int canvasCols = std::min(cols, kLeft + text.width + kMargin);
  std::vector<OverlayPixel> pixels;
  if (canvasRows <= 0 || canvasCols <= 0) return pixels;

  cv::Mat canvas(canvasRows, canvasCols, CV_8UC3, cv::Scalar::all(0));
  drawText(canvas, cols, rows);
  for (int r = 0; r < canvasRows; ++r) {
    const cv::Vec3b* row = canvas.ptr<cv::Vec3b>(r);
    for (int c = 0; c < canvasCols; ++c) {
      if (row[c][1] != 0) pixels.push_back({r, c});
    }
  }
  return pixels;
}

}  // namespace

void drawSizeOverlay(cv::Mat& frame) { drawText(frame, frame.cols, frame.rows); }

const std::vector<OverlayPixel>& overlayPixels(int rows, int cols) {
  CachedOverlay& overlay = cache();
  if (overlay.rows != rows || overlay.cols != cols) {
    overlay.pixels = rasterise(rows, cols);
    overlay.rows = rows;
    overlay.cols = cols;
  }
  return overlay.pixels;
}

void stampOverlay(const std::vector<OverlayPixel>& pixels, const PixelPlane& frame,
                  const BitmapPixels& bitmap) noexcept {
  const size_t frameBytes = static_cast<size_t>(frame.channels);
  for (const OverlayPixel& p : pixels) {
    std::memcpy(frame.row(p.row) + static_cast<ptrdiff_t>(p.col) * frame.channels, kColour,
                frameBytes);
    if (bitmap.words != nullptr) std::memcpy(bitmap.row(p.row) + 4 * p.col, kColour, 4);
  }
}

}  // namespace velmora
