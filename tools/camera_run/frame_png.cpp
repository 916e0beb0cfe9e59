// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tools/camera_run/frame_png.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace velmora::tools {

// Makes the folder, converts the pixels and writes the file. Each failure becomes the returned
// text.
std::string writeBitmapPng(const host::Bitmap& bitmap, const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  // A bare name such as frame.png has no folder and skips this step. An existing folder is not an
  // error.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return "cannot make " + folder.string() + ": " + error.message();
  // A word's bytes in memory are blue, green, red, alpha: OpenCV's BGRA.
  const cv::Mat words(int(bitmap.height()), int(bitmap.width()), CV_8UC4,
                      const_cast<uint32_t*>(bitmap.words()),
                      size_t(bitmap.lineStride32()) * sizeof(uint32_t));
  // BGRA to BGR drops the alpha byte, so the PNG has three channels. The wrapped matrix uses the
  // bitmap's memory with a row step of lineStride32 words times four bytes.
  cv::Mat bgr;
  cv::cvtColor(words, bgr, cv::COLOR_BGRA2BGR);
  try {
    // imwrite can either return false or throw, and both cases end in a message.
    if (cv::imwrite(path, bgr)) return "";
  } catch (const cv::Exception& e) {
    return "cannot write " + path + ": " + e.what();
  }
  return "cannot write " + path;
}

std::string numberedPath(const std::string& path, int64_t number) {
  const std::filesystem::path original(path);
  char suffix[32];
  // Pads to at least four digits: 30 gives -0030, while 12345 gives -12345.
  std::snprintf(suffix, sizeof suffix, "-%04lld", static_cast<long long>(number));
  // Parent, stem, suffix, then extension: out/frame.png gives out/frame-0030.png. A name without
  // an extension gets just the suffix.
  std::filesystem::path numbered = original.parent_path() / original.stem();
  numbered += suffix;
  numbered += original.extension();
  return numbered.string();
}

}  // namespace velmora::tools
