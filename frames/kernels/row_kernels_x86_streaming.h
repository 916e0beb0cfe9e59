// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The x86 turn's band of 16 output rows for bitmaps too large for the
// caches, shared by the SSSE3 and AVX2 kernels, which differ only in how
// they turn and pack a 16 x 16 tile.  Everything here has internal linkage:
// each kernel source compiles its own copy for its own instruction set, so
// that no copy built for AVX2 can be the one code for SSSE3 calls.
//
// A bitmap line written with ordinary stores is first read from memory, so
// each whole cache line of an output row goes out with four streaming stores
// in a row, which the processor combines into one line write without reading
// it.  A row's line can start inside a tile: each row keeps its last two
// lines of pieces (16 bytes, four pixels) in a ring, and the tile that
// completes a line streams it.  The partial lines at a row's ends, and what
// is left past the last whole tile, take ordinary stores; the frame rows are
// packed from the ring, not reloaded from the bitmap they no longer share a
// cache with.
#ifndef VELMORA_FRAMES_KERNELS_ROW_KERNELS_X86_STREAMING_H_
#define VELMORA_FRAMES_KERNELS_ROW_KERNELS_X86_STREAMING_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace velmora::kernels {
namespace {

// The line `ahead` bytes past `p`, fetched before it is written: the turn
// writes 32 rows a tile at a time, more streams than the hardware
// prefetchers follow, so without this each line's first store waits for the
// line to be read.  A prefetch never faults, so near a row's end it may name
// a line that is not written; the address is formed as an integer, as it
// can lie past the end of the buffer.
inline void prefetchForWriting(const uint8_t* p, ptrdiff_t ahead) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + ahead), 1, 3);
}
// How many tiles ahead along its row each line is fetched: about the time a
// line takes to arrive from memory on a loaded machine (two and eight were
// slower here).
constexpr int kTilesAhead = 4;

// Each of 16 output rows' last two lines of bitmap pixels, as 16-byte pieces:
// a tile fills pieces `first`..`first`+3 of every row.
using TurnRing = __m128i[16][8];

// Sixteen output rows through `Tile`, which provides
//   turn<kLeftward>(block, srcRowStep, ring, first): the 16 x 16 tile whose
//       frame pixels start at `block` (see the kernels) into the ring;
//   pack(pieces, dst3): a ring row's 16 pixels from `pieces` to 48 frame bytes;
//   band<kLeftward>(...): the band with ordinary stores, for rows off the
//       16-byte grid;
//   rest<kLeftward>(..., tiles): the pixels past the first `tiles` tiles.
// `block` is where the band's first tile reads: `src`, or 45 bytes before it
// walking left.
template <class Tile, bool kLeftward>
void streamSixteenRows(const uint8_t* src, ptrdiff_t srcRowStep, uint8_t* dst32,
                       ptrdiff_t dst32Step, uint8_t* dst3, ptrdiff_t dst3Step, int width) {
  if (((reinterpret_cast<uintptr_t>(dst32) | static_cast<uintptr_t>(dst32Step)) & 15) != 0) {
    Tile::template band<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width);
    return;
  }
  const uint8_t* block = kLeftward ? src - 45 : src;
  const int tiles = width / 16;
  // Pieces before each row's first line boundary.
  int head[16];
  for (int k = 0; k < 16; ++k) {
    const uintptr_t row = reinterpret_cast<uintptr_t>(dst32 + k * dst32Step);
    head[k] = static_cast<int>((64 - row % 64) % 64 / 16);
  }
  alignas(64) TurnRing ring;
  for (int t = 0; t < tiles; ++t) {
    const int first = (4 * t) & 7;  // the tile's first piece in the ring
    // The next tile's 16 frame rows, one or two lines each.  Rows this far
    // apart lie in different pages, where the hardware prefetchers stop;
    // once the written lines are fetched ahead, these reads are what the
    // tile waits for when memory is busy.
    if (t + 1 < tiles) {
      const uint8_t* next = block + 16 * (t + 1) * srcRowStep;
      for (int r = 0; r < 16; ++r, next += srcRowStep) {
        __builtin_prefetch(next, 0, 3);
        __builtin_prefetch(next + 47, 0, 3);
      }
    }
    Tile::template turn<kLeftward>(block + 16 * t * srcRowStep, srcRowStep, ring, first);
    for (int k = 0; k < 16; ++k) {
      const __m128i* pieces = ring[k];
      Tile::pack(pieces + first, dst3 + k * dst3Step + 48 * t);
      prefetchForWriting(dst3 + k * dst3Step, 48 * (t + kTilesAhead));
      uint8_t* tileRow = dst32 + k * dst32Step + 64 * t;
      const int h = head[k];
      if (h == 0) {
        for (int i = 0; i < 4; ++i) {
          _mm_stream_si128(reinterpret_cast<__m128i*>(tileRow + 16 * i), pieces[first + i]);
        }
      } else if (t > 0) {
        // The line of pieces 4t-4+h .. 4t+h-1, begun by the tile before.
        uint8_t* line = tileRow - 64 + 16 * h;
        for (int i = 0; i < 4; ++i) {
          _mm_stream_si128(reinterpret_cast<__m128i*>(line + 16 * i),
                           pieces[(4 * t - 4 + h + i) & 7]);
        }
      } else {
        for (int i = 0; i < h; ++i) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(tileRow + 16 * i), pieces[i]);
        }
      }
    }
  }
  for (int k = 0; k < 16 && tiles > 0; ++k) {
    uint8_t* row = dst32 + k * dst32Step;
    for (int piece = 4 * tiles - 4 + head[k]; piece < 4 * tiles; ++piece) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * piece), ring[k][piece & 7]);
    }
  }
  Tile::template rest<kLeftward>(src, srcRowStep, dst32, dst32Step, dst3, dst3Step, width, tiles);
  // Streaming stores are weakly ordered: the fence puts them before anything
  // this thread stores next, such as whatever hands the bitmap to a reader.
  _mm_sfence();
}

}  // namespace
}  // namespace velmora::kernels

#endif  // VELMORA_FRAMES_KERNELS_ROW_KERNELS_X86_STREAMING_H_
