// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Bitmaps that show whether the extension wrote to them: every word starts
// as a value no conversion writes (its alpha byte is 0, and the extension
// writes opaque pixels only).
#ifndef VELMORA_TEST_SUPPORT_UNWRITTEN_BITMAP_H_
#define VELMORA_TEST_SUPPORT_UNWRITTEN_BITMAP_H_

#include <cstdint>
#include <memory>

#include "host/host.h"

namespace velmora::test_support {

constexpr uint32_t kUnwrittenWord = 0x00a5c3e1u;

// A `width` x `height` bitmap whose every word, padding included, is
// kUnwrittenWord; `layout` gives any other property (stride, guard pages).
std::shared_ptr<host::Bitmap> unwrittenBitmap(int width, int height, host::BitmapSpec layout = {});

// True when no word of the bitmap, padding included, was written.
bool untouched(const host::Bitmap& bitmap);

}  // namespace velmora::test_support

#endif  // VELMORA_TEST_SUPPORT_UNWRITTEN_BITMAP_H_
