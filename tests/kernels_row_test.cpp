// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Every SIMD set of row functions against the reference, byte for byte, with
// source and destination ending at a guard page or a few bytes before it.
// Built for the host here and, through tests/kernels_cross, for ARM under
// qemu, where the NEON set is the one under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frames/kernels/row_kernels.h"
#include "tests/kernels_guarded_memory.h"

namespace velmora::testing {
namespace {

using kernels::RowKernels;

// Widths around every vector length and tile the sets use (4, 8, 16 pixels).
constexpr int kWidths[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  15, 16, 17,  23,
                           24, 25, 31, 32, 33, 40, 47, 48, 63, 64, 65, 100, 257};
// Bytes between the end of a row and the guard page; odd ones misalign.
constexpr size_t kSlacks[] = {0, 1, 3, 6};

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

using RowFunction = void (*)(const uint8_t*, uint8_t*, int);

struct RowCase {
  const char* name;
  RowFunction RowKernels::*function;
  size_t srcPixelBytes;
  size_t dstPixelBytes;
};

constexpr RowCase kRowCases[] = {
    {"convertRow3", &RowKernels::convertRow3, 3, 4},
    {"convertRow4", &RowKernels::convertRow4, 4, 4},
    {"convertMirrorRow3", &RowKernels::convertMirrorRow3, 3, 4},
    {"convertMirrorRow4", &RowKernels::convertMirrorRow4, 4, 4},
    {"packRow", &RowKernels::packRow, 4, 3},
};

class RowKernelsTest : public ::testing::TestWithParam<const RowKernels*> {
 protected:
  const RowKernels& simd() const { return *GetParam(); }
  const RowKernels& reference() const { return kernels::referenceRowKernels(); }
};

TEST_P(RowKernelsTest, RowFunctionsEqualTheReference) {
  for (const RowCase& c : kRowCases) {
    for (int width : kWidths) {
      for (size_t slack : kSlacks) {
        SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + " slack " +
                     std::to_string(slack));
        const size_t srcBytes = c.srcPixelBytes * width;
        const size_t dstBytes = c.dstPixelBytes * width;
        GuardedBytes src(srcBytes, slack);
        const std::vector<uint8_t> pixels = randomBytes(srcBytes, static_cast<uint32_t>(width));
        if (srcBytes > 0) std::memcpy(src.data(), pixels.data(), srcBytes);
        GuardedBytes expected(dstBytes, slack);
        GuardedBytes actual(dstBytes, slack);
        if (dstBytes > 0) {
          std::memset(expected.data(), 0x5a, dstBytes);
          std::memset(actual.data(), 0x5a, dstBytes);
        }

        (reference().*c.function)(src.data(), expected.data(), width);
        (simd().*c.function)(src.data(), actual.data(), width);

        ASSERT_EQ(std::vector<uint8_t>(actual.data(), actual.data() + dstBytes),
                  std::vector<uint8_t>(expected.data(), expected.data() + dstBytes));
      }
    }
  }
}

// Frames read column-wise in each of the four directions into bitmap and
// frame rows through rotateRows() with the set's kernels, with the frame and
// the output rows each ending at a guard page or starting right after one.
// The row counts cover one band of each kernel height and runs of bands of
// mixed heights (16 + 4 + 4 + 4, 16 + 8 + 4, 16 + 16 + 8) with the
// reference's last rows; the widths cover whole 16 x 16 tiles, each narrower
// kernel after them and the reference's last columns.  A frame exactly as
// wide as the rows read makes the first or last pixel read touch the guard.
TEST_P(RowKernelsTest, RotatedRowsEqualTheReference) {
  struct Direction {
    bool up;
    bool left;
  };
  constexpr Direction kDirections[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  constexpr int kRows[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 24, 28, 31, 32, 33, 40};
  for (int rows : kRows) {
    for (int width : kWidths) {
      for (const Direction d : kDirections) {
        for (int spareCols : {0, 2}) {
          for (GuardSide side : {GuardSide::kEnd, GuardSide::kStart}) {
            for (bool withBitmap : {true, false}) {
              SCOPED_TRACE("rows " + std::to_string(rows) + " width " + std::to_string(width) +
                           (d.up ? " up" : " down") + (d.left ? " left" : " right") +
                           " spare columns " + std::to_string(spareCols) +
                           (side == GuardSide::kEnd ? " guard after" : " guard before") +
                           (withBitmap ? "" : " no bitmap"));
              // Frame: `width` rows (one per output column) padded to `step`.
              const int frameCols = rows + spareCols;
              const ptrdiff_t step = 3 * frameCols + 5;
              const size_t frameBytes =
                  width == 0 ? 0 : static_cast<size_t>(step) * (width - 1) + 3 * frameCols;
              GuardedBytes frame(frameBytes, 0, side);
              const std::vector<uint8_t> pixels = randomBytes(frameBytes, 7u * rows + width);
              if (frameBytes > 0) std::memcpy(frame.data(), pixels.data(), frameBytes);

              const int firstRow = d.up && width > 0 ? width - 1 : 0;
              const int firstCol = d.left ? frameCols - 1 : 0;
              const uint8_t* origin = frame.data() + firstRow * step + 3 * firstCol;
              const ptrdiff_t rowStep = d.up ? -step : step;
              const ptrdiff_t pixelStep = d.left ? -3 : 3;

              // Output rows padded by 2 pixels except the last.
              const ptrdiff_t step32 = 4 * (width + 2);
              const ptrdiff_t step3 = 3 * (width + 2);
              const size_t bytes32 = static_cast<size_t>(step32) * (rows - 1) + 4 * width;
              const size_t bytes3 = static_cast<size_t>(step3) * (rows - 1) + 3 * width;
              GuardedBytes expected32(bytes32, 0, side), actual32(bytes32, 0, side),
                  expected3(bytes3, 0, side), actual3(bytes3, 0, side);
              std::memset(expected32.data(), 0x5a, bytes32);
              std::memset(actual32.data(), 0x5a, bytes32);
              std::memset(expected3.data(), 0x5a, bytes3);
              std::memset(actual3.data(), 0x5a, bytes3);

              kernels::rotateRowsReference(origin, rowStep, pixelStep, 3,
                                           withBitmap ? expected32.data() : nullptr, step32,
                                           expected3.data(), step3, rows, width);
              kernels::rotateRows(simd(), origin, rowStep, pixelStep, 3,
                                  withBitmap ? actual32.data() : nullptr, step32, actual3.data(),
                                  step3, rows, width);

              ASSERT_EQ(std::vector<uint8_t>(actual32.data(), actual32.data() + bytes32),
                        std::vector<uint8_t>(expected32.data(), expected32.data() + bytes32));
              ASSERT_EQ(std::vector<uint8_t>(actual3.data(), actual3.data() + bytes3),
                        std::vector<uint8_t>(expected3.data(), expected3.data() + bytes3));
            }
          }
        }
      }
    }
  }
}

// `rows` rows of `rowBytes`, the first at `start` mod 64, with a pitch of
// whole lines plus `pitchOffset`, inside bytes that touch the guard page:
// after it when the guard comes first, and ending at it otherwise.  The
// bytes start as 0x5a, so that a store outside the rows shows.
class PlacedRows {
 public:
  PlacedRows(int rows, size_t rowBytes, size_t start, size_t pitchOffset, GuardSide side)
      : step(static_cast<ptrdiff_t>((rowBytes + 63) / 64 * 64 + pitchOffset)),
        total_(totalBytes(static_cast<size_t>(step) * (rows - 1) + rowBytes, start, side)),
        at_(side == GuardSide::kStart ? start : 0),
        memory_(total_, 0, side) {
    std::memset(memory_.data(), 0x5a, total_);
  }
  uint8_t* rows() { return memory_.data() + at_; }
  std::vector<uint8_t> everyByte() { return {memory_.data(), memory_.data() + total_}; }

  const ptrdiff_t step;

 private:
  static size_t totalBytes(size_t bytes, size_t start, GuardSide side) {
    return side == GuardSide::kStart ? start + bytes + 64
                                     : bytes + (128 - (bytes + start) % 64) % 64;
  }
  size_t total_;
  size_t at_;
  GuardedBytes memory_;
};

// The turn with the set's streaming kernels forced on (they otherwise start
// at frame sizes too large to test here), with the bitmap starting at each
// 16-byte offset in a cache line and with row pitches at each such offset
// past a whole number of lines, so that rows begin with 0 to 3 pieces of a
// line and tiles complete lines begun by the tile before.  A start or pitch
// off the 16-byte grid takes the ordinary stores.  The turned frame's rows,
// written with ordinary stores beside the streamed bitmap, start at any byte
// of a line: its starts and pitches pair each of five offsets with each of
// five, spread over the bitmap's pairs.  Both are compared with the bytes
// around them up to the guard page, so a store that reaches outside the rows
// shows.
TEST_P(RowKernelsTest, StreamedTurnEqualsTheReferenceAtEveryLineOffset) {
  RowKernels streaming = simd();
  streaming.turnStreamingPixels = 1;
  constexpr int kStreamRows[] = {16, 20, 33};
  constexpr int kStreamWidths[] = {4, 12, 16, 20, 32, 36, 47, 64, 65, 100, 257};
  constexpr size_t kLineOffsets[] = {0, 16, 32, 48, 4};
  constexpr size_t kFrameLineOffsets[] = {0, 8, 27, 48, 61};
  for (int rows : kStreamRows) {
    for (int width : kStreamWidths) {
      for (bool up : {false, true}) {
        for (bool left : {false, true}) {
          for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
              const size_t start = kLineOffsets[i];
              const size_t pitchOffset = kLineOffsets[j];
              // (i + j, i + 2j) mod 5 meets every pair once.
              const size_t start3 = kFrameLineOffsets[(i + j) % 5];
              const size_t pitchOffset3 = kFrameLineOffsets[(i + 2 * j) % 5];
              for (GuardSide side : {GuardSide::kEnd, GuardSide::kStart}) {
                SCOPED_TRACE("rows " + std::to_string(rows) + " width " + std::to_string(width) +
                             (up ? " up" : " down") + (left ? " left" : " right") + " bitmap at " +
                             std::to_string(start) + " mod 64, pitch " +
                             std::to_string(pitchOffset) + " mod 64, frame rows at " +
                             std::to_string(start3) + " mod 64, pitch " +
                             std::to_string(pitchOffset3) + " mod 64" +
                             (side == GuardSide::kEnd ? " guard after" : " guard before"));
                const ptrdiff_t step = 3 * rows + 7;
                const size_t frameBytes = static_cast<size_t>(step) * (width - 1) + 3 * rows;
                GuardedBytes frame(frameBytes, 0, side);
                const std::vector<uint8_t> pixels = randomBytes(frameBytes, 31u * rows + width);
                std::memcpy(frame.data(), pixels.data(), frameBytes);
                const uint8_t* origin =
                    frame.data() + (up ? (width - 1) * step : 0) + (left ? 3 * (rows - 1) : 0);
                const ptrdiff_t rowStep = up ? -step : step;
                const ptrdiff_t pixelStep = left ? -3 : 3;

                PlacedRows expected32(rows, 4 * width, start, pitchOffset, side);
                PlacedRows actual32(rows, 4 * width, start, pitchOffset, side);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(actual32.rows()) % 64, start);
                PlacedRows expected3(rows, 3 * width, start3, pitchOffset3, side);
                PlacedRows actual3(rows, 3 * width, start3, pitchOffset3, side);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(actual3.rows()) % 64, start3);

                kernels::rotateRowsReference(origin, rowStep, pixelStep, 3, expected32.rows(),
                                             expected32.step, expected3.rows(), expected3.step,
                                             rows, width);
                kernels::rotateRows(streaming, origin, rowStep, pixelStep, 3, actual32.rows(),
                                    actual32.step, actual3.rows(), actual3.step, rows, width);

                ASSERT_EQ(actual32.everyByte(), expected32.everyByte());
                ASSERT_EQ(actual3.everyByte(), expected3.everyByte());
              }
            }
          }
        }
      }
    }
  }
}

std::vector<const RowKernels*> simdSets() {
  std::vector<const RowKernels*> sets = kernels::availableRowKernels();
  sets.erase(sets.begin());
  return sets;
}

INSTANTIATE_TEST_SUITE_P(Available, RowKernelsTest, ::testing::ValuesIn(simdSets()),
                         [](const ::testing::TestParamInfo<const RowKernels*>& test) {
                           return std::string(test.param->name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RowKernelsTest);

// The reference itself on a known pixel, so that agreement with it means
// something: bytes B, G, R become B, G, R, 255; the mirror reverses pixels;
// packing drops the fourth byte.
TEST(ReferenceRowKernelsTest, ConvertsKnownPixels) {
  const RowKernels& c = kernels::referenceRowKernels();
  const uint8_t bgr[] = {10, 20, 30, 40, 50, 60};
  uint8_t out[8];
  c.convertRow3(bgr, out, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
            (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
  c.convertMirrorRow3(bgr, out, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
            (std::vector<uint8_t>{40, 50, 60, 255, 10, 20, 30, 255}));
  const uint8_t bgrx[] = {1, 2, 3, 4, 5, 6, 7, 8};
  c.convertRow4(bgrx, out, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 3, 255, 5, 6, 7, 255}));
  c.convertMirrorRow4(bgrx, out, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{5, 6, 7, 255, 1, 2, 3, 255}));
  uint8_t packed[6];
  c.packRow(bgrx, packed, 2);
  EXPECT_EQ(std::vector<uint8_t>(packed, packed + 6), (std::vector<uint8_t>{1, 2, 3, 5, 6, 7}));
}

TEST(ReferenceRowKernelsTest, RotatedRowsTakeTheGivenColumn) {
  // A 2 x 3 frame read bottom-up from its last column: output row 0 is that
  // column upward, row 1 the column to its left.
  const uint8_t frame[] = {0, 0, 0, 1, 1, 1, 2, 2, 2,  //
                           3, 3, 3, 4, 4, 4, 5, 5, 5};
  uint8_t out32[16];
  uint8_t out3[12];
  kernels::rotateRowsReference(frame + 9 + 6, -9, -3, 3, out32, 8, out3, 6, 2, 2);
  EXPECT_EQ(std::vector<uint8_t>(out3, out3 + 12),
            (std::vector<uint8_t>{5, 5, 5, 2, 2, 2, 4, 4, 4, 1, 1, 1}));
  EXPECT_EQ(std::vector<uint8_t>(out32, out32 + 8),
            (std::vector<uint8_t>{5, 5, 5, 255, 2, 2, 2, 255}));
}

}  // namespace
}  // namespace velmora::testing
