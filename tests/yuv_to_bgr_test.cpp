// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The YUV 4:2:0 to BGR conversion: the reference's colours against the
// full-range BT.601 matrix, the frame walk's chroma siting in every layout a
// camera hands out, and every SIMD set of rows against the reference byte
// for byte with the planes and the destination ending at guard pages.
// Built for the host here and, through tests/kernels_cross, for ARM under
// qemu, where the NEON set is the one under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frames/kernels/yuv_row_kernels.h"
#include "frames/yuv_to_bgr.h"
#include "tests/kernels_guarded_memory.h"

namespace velmora::testing {
namespace {

using kernels::YuvRowKernels;

struct Bgr {
  int b, g, r;
};

// The published matrix in double precision, clamped to 0..255, not rounded.
struct ExactBgr {
  double channel[3];
};

ExactBgr exactBgr(int y, int u, int v) {
  const double du = u - 128.0;
  const double dv = v - 128.0;
  return {{std::clamp(y + 1.772 * du, 0.0, 255.0),
           std::clamp(y - 0.344136 * du - 0.714136 * dv, 0.0, 255.0),
           std::clamp(y + 1.402 * dv, 0.0, 255.0)}};
}

struct KnownPixel {
  const char* name;
  int y, u, v;
  Bgr reference;  // the reference's bytes, which define the conversion
};

// Black, white, grey; the primaries and secondaries as JFIF encodes them
// (rounded); chroma at its corners, and a blue channel pushed past both ends.
constexpr KnownPixel kKnownPixels[] = {
    {"black", 0, 128, 128, {0, 0, 0}},
    {"white", 255, 128, 128, {255, 255, 255}},
    {"grey", 128, 128, 128, {128, 128, 128}},
    {"red", 76, 85, 255, {0, 0, 254}},
    {"green", 150, 44, 21, {1, 255, 0}},
    {"blue", 29, 255, 107, {254, 0, 0}},
    {"yellow", 226, 1, 149, {1, 255, 255}},
    {"cyan", 179, 171, 1, {255, 255, 1}},
    {"magenta", 105, 212, 235, {254, 0, 255}},
    {"chroma 0, 0", 128, 0, 0, {0, 255, 0}},
    {"chroma 255, 255", 128, 255, 255, {255, 0, 255}},
    {"chroma 0, 255", 128, 0, 255, {0, 81, 255}},
    {"chroma 255, 0", 128, 255, 0, {255, 176, 0}},
    {"blue above 255", 255, 255, 128, {255, 211, 255}},
    {"blue below 0", 0, 0, 128, {0, 44, 0}},
    {"a skin tone", 180, 110, 150, {148, 170, 211}},
};

// The reference on one pixel, through the planar rows.
Bgr referencePixel(uint8_t y, uint8_t u, uint8_t v) {
  uint8_t out[3];
  kernels::referenceYuvRowKernels().planarRows(&y, &y, &u, &v, out, out, 1);
  return {out[0], out[1], out[2]};
}

// Each known pixel as a 2 x 2 picture (one chroma sample) through the public
// conversion: every pixel gets the reference's bytes, and those are within 1
// of the matrix rounded to the nearest integer.  The tolerance is the fixed
// point's: the constants are kept to 1/16384 and each chroma product is
// rounded to 1/128 before the final rounding, which can move a value lying
// near a half to the other side of it (at most 0.516 from the exact value,
// see EveryInputIsWithinHalfAStepOfTheMatrix).
TEST(YuvToBgrColourTest, KnownPixelsFollowTheFullRangeBt601Matrix) {
  for (const KnownPixel& p : kKnownPixels) {
    SCOPED_TRACE(p.name);
    const uint8_t y[4] = {static_cast<uint8_t>(p.y), static_cast<uint8_t>(p.y),
                          static_cast<uint8_t>(p.y), static_cast<uint8_t>(p.y)};
    const uint8_t u = static_cast<uint8_t>(p.u);
    const uint8_t v = static_cast<uint8_t>(p.v);
    uint8_t out[12];
    std::memset(out, 0x5a, sizeof out);
    convertYuvToBgr({y, 2, &u, &v, 1, 1}, 2, 2, out, 6);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(out[3 * i], p.reference.b) << "pixel " << i;
      EXPECT_EQ(out[3 * i + 1], p.reference.g) << "pixel " << i;
      EXPECT_EQ(out[3 * i + 2], p.reference.r) << "pixel " << i;
    }
    const ExactBgr exact = exactBgr(p.y, p.u, p.v);
    const int reference[3] = {p.reference.b, p.reference.g, p.reference.r};
    for (int c = 0; c < 3; ++c) {
      EXPECT_LE(std::abs(reference[c] - std::lround(exact.channel[c])), 1)
          << "channel " << c << ", exact " << exact.channel[c];
    }
  }
}

// All 2^24 inputs: the reference stays within half a step (the final
// rounding) plus 1/64 (the constants' and the products' rounding, at most
// 1/256 + 1/256 for each of green's two products) of the exact matrix.
TEST(YuvToBgrColourTest, EveryInputIsWithinHalfAStepOfTheMatrix) {
  const YuvRowKernels& reference = kernels::referenceYuvRowKernels();
  std::vector<uint8_t> luma(256);
  for (int y = 0; y < 256; ++y) luma[y] = static_cast<uint8_t>(y);
  std::vector<uint8_t> u(128), v(128), out(3 * 256);
  double worst = 0.0;
  for (int cu = 0; cu < 256; ++cu) {
    for (int cv = 0; cv < 256; ++cv) {
      std::fill(u.begin(), u.end(), static_cast<uint8_t>(cu));
      std::fill(v.begin(), v.end(), static_cast<uint8_t>(cv));
      reference.planarRows(luma.data(), luma.data(), u.data(), v.data(), out.data(), out.data(),
                           256);
      for (int y = 0; y < 256; ++y) {
        const ExactBgr exact = exactBgr(y, cu, cv);
        for (int c = 0; c < 3; ++c) {
          worst = std::max(worst, std::abs(out[3 * y + c] - exact.channel[c]));
        }
      }
    }
  }
  EXPECT_LE(worst, 0.5 + 1.0 / 64);
}

// How a picture's chroma lies in memory.
enum class Layout { kNv21, kNv12, kI420, kSeparatePixelStride2 };

const char* layoutName(Layout layout) {
  switch (layout) {
    case Layout::kNv21:
      return "NV21";
    case Layout::kNv12:
      return "NV12";
    case Layout::kI420:
      return "I420";
    case Layout::kSeparatePixelStride2:
      return "SeparatePixelStride2";
  }
  return "";
}

std::vector<uint8_t> randomBytes(size_t n, std::mt19937& random) {
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A picture of random samples laid out as a camera would hand it out: each
// plane's rows `padding` bytes longer than the samples need except the last,
// which ends right before a guard page.  Padding and the unused bytes between
// interleaved samples hold noise.
class GuardedPicture {
 public:
  GuardedPicture(Layout layout, int width, int height, int padding, uint32_t seed)
      : width_(width), random_(seed) {
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    luma_ = randomBytes(static_cast<size_t>(width) * height, random_);
    u_ = randomBytes(static_cast<size_t>(chromaWidth) * chromaHeight, random_);
    v_ = randomBytes(static_cast<size_t>(chromaWidth) * chromaHeight, random_);

    planes_.yRowStride = width + padding;
    y_ = plane(planes_.yRowStride, height, width);
    for (int r = 0; r < height; ++r) {
      std::memcpy(y_->data() + r * planes_.yRowStride, &luma_[r * width], width);
    }
    planes_.y = y_->data();

    const bool interleaved = layout == Layout::kNv21 || layout == Layout::kNv12;
    planes_.uvPixelStride = layout == Layout::kI420 ? 1 : 2;
    const int rowBytes =
        interleaved ? 2 * chromaWidth : planes_.uvPixelStride * (chromaWidth - 1) + 1;
    planes_.uvRowStride = rowBytes + padding;
    first_ = plane(planes_.uvRowStride, chromaHeight, rowBytes);
    uint8_t* u = first_->data();
    uint8_t* v = first_->data();
    if (layout == Layout::kNv21) {
      ++u;
    } else if (layout == Layout::kNv12) {
      ++v;
    } else {
      second_ = plane(planes_.uvRowStride, chromaHeight, rowBytes);
      v = second_->data();
    }
    for (int r = 0; r < chromaHeight; ++r) {
      for (int j = 0; j < chromaWidth; ++j) {
        const ptrdiff_t at = r * planes_.uvRowStride + j * planes_.uvPixelStride;
        u[at] = u_[r * chromaWidth + j];
        v[at] = v_[r * chromaWidth + j];
      }
    }
    planes_.u = u;
    planes_.v = v;
  }

  const YuvPlanes& planes() const { return planes_; }
  uint8_t lumaAt(int x, int y) const { return luma_[y * width_ + x]; }
  uint8_t uAt(int x, int y) const { return u_[(y / 2) * ((width_ + 1) / 2) + x / 2]; }
  uint8_t vAt(int x, int y) const { return v_[(y / 2) * ((width_ + 1) / 2) + x / 2]; }

 private:
  // `rows` rows `stride` apart, the last `lastRowBytes` long, filled with noise.
  std::unique_ptr<GuardedBytes> plane(ptrdiff_t stride, int rows, int lastRowBytes) {
    const size_t bytes = rows == 0 ? 0 : static_cast<size_t>(stride) * (rows - 1) + lastRowBytes;
    auto memory = std::make_unique<GuardedBytes>(bytes);
    const std::vector<uint8_t> noise = randomBytes(bytes, random_);
    if (bytes > 0) std::memcpy(memory->data(), noise.data(), bytes);
    return memory;
  }

  int width_;
  std::mt19937 random_;
  std::vector<uint8_t> luma_, u_, v_;
  std::unique_ptr<GuardedBytes> y_, first_, second_;
  YuvPlanes planes_{};
};

// A destination of `height` rows of `width` pixels, `padding` bytes between
// rows, ending at a guard page and filled with a marker.
struct GuardedDestination {
  GuardedDestination(int width, int height, int padding)
      : stride(3 * width + padding),
        bytes(height == 0 ? 0 : static_cast<size_t>(stride) * (height - 1) + 3 * width),
        memory(bytes) {
    if (bytes > 0) std::memset(memory.data(), 0x5a, bytes);
  }
  std::vector<uint8_t> contents() { return {memory.data(), memory.data() + bytes}; }
  ptrdiff_t stride;
  size_t bytes;
  GuardedBytes memory;
};

class YuvLayoutTest : public ::testing::TestWithParam<Layout> {};

// Pixel (x, y) takes the chroma sample (x / 2, y / 2) of the right plane,
// with odd sizes ending on chroma of their own, and the padding between
// destination rows stays untouched.  Sizes reach the SIMD blocks (16 and 32
// pixels) so that the public conversion runs the rows it picked.
TEST_P(YuvLayoutTest, EachPixelTakesItsOwnChromaSample) {
  struct Size {
    int width, height;
  };
  constexpr Size kSizes[] = {{1, 1}, {2, 2}, {5, 3}, {6, 4}, {33, 7}, {64, 5}, {97, 3}};
  for (const Size s : kSizes) {
    for (int padding : {0, 5}) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " padding " +
                   std::to_string(padding));
      const GuardedPicture picture(GetParam(), s.width, s.height, padding,
                                   11u * s.width + s.height);
      GuardedDestination dst(s.width, s.height, padding);
      convertYuvToBgr(picture.planes(), s.width, s.height, dst.memory.data(), dst.stride);
      const std::vector<uint8_t> out = dst.contents();
      for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
          const Bgr expected =
              referencePixel(picture.lumaAt(x, y), picture.uAt(x, y), picture.vAt(x, y));
          const uint8_t* pixel = &out[y * dst.stride + 3 * x];
          ASSERT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}),
                    (std::vector<int>{expected.b, expected.g, expected.r}))
              << "pixel " << x << ", " << y;
        }
        if (y + 1 < s.height) {
          for (int k = 3 * s.width; k < dst.stride; ++k) ASSERT_EQ(out[y * dst.stride + k], 0x5a);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, YuvLayoutTest,
                         ::testing::Values(Layout::kNv21, Layout::kNv12, Layout::kI420,
                                           Layout::kSeparatePixelStride2),
                         [](const ::testing::TestParamInfo<Layout>& test) {
                           return std::string(layoutName(test.param));
                         });

class YuvKernelsTest : public ::testing::TestWithParam<const YuvRowKernels*> {};

// Every set built in that this processor runs; the reference's own run
// checks that it too stays within the pictures' bytes.  Widths around the blocks (16 and 32
// pixels) and their tails, odd and even; heights odd and even; padding none, odd (misaligning
// every row) and a vector's worth.  The planes and the destination end at guard pages, so a read
// or write past the last pixel faults.
TEST_P(YuvKernelsTest, EqualTheReferenceInEveryLayout) {
  constexpr int kWidths[] = {1,  2,  3,  15, 16, 17, 30, 31, 32, 33,  34,
                             47, 48, 63, 64, 65, 66, 95, 96, 97, 100, 129};
  constexpr int kHeights[] = {1, 2, 3, 4};
  constexpr int kPaddings[] = {0, 3, 16};
  for (Layout layout : {Layout::kNv21, Layout::kNv12, Layout::kI420}) {
    for (int width : kWidths) {
      for (int height : kHeights) {
        for (int padding : kPaddings) {
          SCOPED_TRACE(std::string(layoutName(layout)) + " " + std::to_string(width) + "x" +
                       std::to_string(height) + " padding " + std::to_string(padding));
          const GuardedPicture picture(layout, width, height, padding,
                                       static_cast<uint32_t>(width * 7 + height + padding));
          GuardedDestination expected(width, height, padding);
          GuardedDestination actual(width, height, padding);
          kernels::convertYuvToBgrWith(kernels::referenceYuvRowKernels(), picture.planes(), width,
                                       height, expected.memory.data(), expected.stride);
          kernels::convertYuvToBgrWith(*GetParam(), picture.planes(), width, height,
                                       actual.memory.data(), actual.stride);
          ASSERT_EQ(actual.contents(), expected.contents());
        }
      }
    }
  }
}

// Every chroma pair (U, V) of 256 x 256, each under luma 0 and 255, which
// show the two steps a set takes from the pair exactly (at 0 the channel is
// the step to add, at 255 it is 255 less the step to take away), and under
// luma in between.  Random pictures reach a few thousand pairs; a set that
// rounds one pair's term differently from the reference is caught here.
// The SIMD sets only: the reference would be compared with itself.
class YuvSimdKernelsTest : public ::testing::TestWithParam<const YuvRowKernels*> {};

TEST_P(YuvSimdKernelsTest, EqualTheReferenceForEveryChromaPair) {
  constexpr int kSamples = 256;
  constexpr int kWidth = 2 * kSamples;
  constexpr int kHeight = 2 * kSamples;
  std::vector<uint8_t> luma(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool extremes = y % 2 == 0;
      luma[y * kWidth + x] = static_cast<uint8_t>(extremes ? (x % 2 == 0 ? 0 : 255) : x * 7 + y);
    }
  }
  // Chroma row r holds V = r, and sample j of it U = j.
  std::vector<uint8_t> pairs(static_cast<size_t>(2) * kSamples * kSamples);
  std::vector<uint8_t> u(static_cast<size_t>(kSamples) * kSamples);
  std::vector<uint8_t> v(u.size());
  for (int r = 0; r < kSamples; ++r) {
    for (int j = 0; j < kSamples; ++j) {
      u[r * kSamples + j] = static_cast<uint8_t>(j);
      v[r * kSamples + j] = static_cast<uint8_t>(r);
    }
  }
  for (Layout layout : {Layout::kNv21, Layout::kNv12, Layout::kI420}) {
    SCOPED_TRACE(layoutName(layout));
    YuvPlanes planes{luma.data(), kWidth, u.data(), v.data(), kSamples, 1};
    if (layout != Layout::kI420) {
      const bool vFirst = layout == Layout::kNv21;
      for (size_t i = 0; i < u.size(); ++i) {
        pairs[2 * i + (vFirst ? 1 : 0)] = u[i];
        pairs[2 * i + (vFirst ? 0 : 1)] = v[i];
      }
      planes.u = pairs.data() + (vFirst ? 1 : 0);
      planes.v = pairs.data() + (vFirst ? 0 : 1);
      planes.uvRowStride = 2 * kSamples;
      planes.uvPixelStride = 2;
    }
    std::vector<uint8_t> expected(static_cast<size_t>(3) * kWidth * kHeight);
    std::vector<uint8_t> actual(expected.size(), 0x5a);
    kernels::convertYuvToBgrWith(kernels::referenceYuvRowKernels(), planes, kWidth, kHeight,
                                 expected.data(), 3 * kWidth);
    kernels::convertYuvToBgrWith(*GetParam(), planes, kWidth, kHeight, actual.data(), 3 * kWidth);
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (mismatch.first != actual.end()) {
      const ptrdiff_t at = mismatch.first - actual.begin();
      const int x = static_cast<int>(at / 3 % kWidth);
      const int y = static_cast<int>(at / 3 / kWidth);
      FAIL() << "pixel " << x << ", " << y << " channel " << at % 3 << " (U " << x / 2 << ", V "
             << y / 2 << ", Y " << int{luma[y * kWidth + x]} << "): " << int{*mismatch.first}
             << " against the reference's " << int{*mismatch.second};
    }
  }
}

std::string setName(const ::testing::TestParamInfo<const YuvRowKernels*>& test) {
  return test.param->name;
}

INSTANTIATE_TEST_SUITE_P(Available, YuvKernelsTest,
                         ::testing::ValuesIn(kernels::availableYuvRowKernels()), setName);

std::vector<const YuvRowKernels*> simdSets() {
  std::vector<const YuvRowKernels*> sets = kernels::availableYuvRowKernels();
  sets.erase(std::remove(sets.begin(), sets.end(), &kernels::referenceYuvRowKernels()), sets.end());
  return sets;
}

INSTANTIATE_TEST_SUITE_P(Available, YuvSimdKernelsTest, ::testing::ValuesIn(simdSets()), setName);

}  // namespace
}  // namespace velmora::testing
