// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "test_support/unwritten_bitmap.h"

#include <algorithm>

namespace velmora::test_support {

std::shared_ptr<host::Bitmap> unwrittenBitmap(int width, int height, host::BitmapSpec layout) {
  // Only the size and fill are set; stride and every other field of `layout` pass through to the
  // bitmap as the caller gave them.
  layout.width = uint32_t(width);
  layout.height = uint32_t(height);
  layout.fill = kUnwrittenWord;
  return std::make_shared<host::Bitmap>(layout);
}

bool untouched(const host::Bitmap& bitmap) {
  // Checks all wordCount() words, stopping at the first one that is not kUnwrittenWord.
  return std::all_of(bitmap.words(), bitmap.words() + bitmap.wordCount(),
                     [](uint32_t word) { return word == kUnwrittenWord; });
}

}  // namespace velmora::test_support
