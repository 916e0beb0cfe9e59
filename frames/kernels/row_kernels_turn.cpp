// The one band loop of the quarter turn, for every set: output rows are taken
// a band at a time, the tallest band a set's kernels turn first, and each band
// sweeps the whole output width with that height's kernels, longest block
// first; the columns and rows no kernel fits go to the reference.
//
// Bands are 16 output rows for every SIMD set so far, each row gathered from
// one frame column: sixteen 3-byte pixels of a frame row are 48 bytes, most
// of a cache line.  Each band sweeps the whole frame height: long runs along
// the output rows write faster than blocking into shorter runs, though the
// frame lines that the next band shares are then read from the second-level
// cache.
#include "frames/kernels/row_kernels.h"

namespace velmora::kernels {

namespace {

// One band of `height` output rows with the kernels [first, last), all of
// that height; the columns past their whole blocks go to the reference.
void turnBand(const TurnKernel* first, const TurnKernel* last, bool leftward, const uint8_t* src,
              ptrdiff_t srcRowStep, ptrdiff_t srcPixelStep, uint8_t* dst32, ptrdiff_t dst32Step,
              uint8_t* dst3, ptrdiff_t dst3Step, int height, int width) {
  int j = 0;
  for (const TurnKernel* kernel = first; kernel != last; ++kernel) {
    const int remaining = width - j;
    const int whole = remaining - remaining % kernel->columns;
    if (whole == 0) continue;
    (leftward ? kernel->leftward : kernel->rightward)(
        src + j * srcRowStep, srcRowStep, dst32 + 4 * j, dst32Step, dst3 + 3 * j, dst3Step, whole);
    j += whole;
  }
  rotateRowsReference(src + j * srcRowStep, srcRowStep, srcPixelStep, 3, dst32 + 4 * j, dst32Step,
                      dst3 + 3 * j, dst3Step, height, width - j);
}

}  // namespace

void rotateRows(const RowKernels& set, const uint8_t* src, ptrdiff_t srcRowStep,
                ptrdiff_t srcPixelStep, int channels, uint8_t* dst32, ptrdiff_t dst32Step,
                uint8_t* dstN, ptrdiff_t dstNStep, int rows, int width) {
  int k = 0;
  // The kernels write the bitmap and the frame rows together, from 3-byte
  // pixels; anything else is the reference's alone.
  if (channels == 3 && dst32 != nullptr) {
    const bool leftward = srcPixelStep < 0;
    const TurnKernel* const end = set.turnKernels + set.turnKernelCount;
    for (const TurnKernel* first = set.turnKernels; first != end;) {
      const int height = first->rows;
      const TurnKernel* last = first;
      while (last != end && last->rows == height) ++last;
      for (; k + height <= rows; k += height) {
        turnBand(first, last, leftward, src + k * srcPixelStep, srcRowStep, srcPixelStep,
                 dst32 + k * dst32Step, dst32Step, dstN + k * dstNStep, dstNStep, height, width);
      }
      first = last;
    }
  }
  rotateRowsReference(src + k * srcPixelStep, srcRowStep, srcPixelStep, channels,
                      dst32 != nullptr ? dst32 + k * dst32Step : nullptr, dst32Step,
                      dstN + k * dstNStep, dstNStep, rows - k, width);
}

}  // namespace velmora::kernels
