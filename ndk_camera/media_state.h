// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The state of libmediandk.so of the stand-in: every live reader and image,
// the windows readers handed out, and the layout of the images produced,
// all behind one mutex.  Nothing calls the application or waits for another
// thread while holding it, except on a reader's condition variable.
#ifndef VELMORA_NDK_CAMERA_MEDIA_STATE_H_
#define VELMORA_NDK_CAMERA_MEDIA_STATE_H_

#include <media/NdkImage.h>
#include <media/NdkImageReader.h>

#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ndk_camera/yuv_layout.h"

// A reader's window: what a camera session writes to.  Windows are never
// freed, so that a session still holding the window of a deleted reader
// finds it abandoned instead of reading freed memory.
struct ANativeWindow {
  AImageReader* reader;
};

namespace velmora::ndk {

struct ImageLayout {
  YuvLayout layout = YuvLayout::kNv21;
  int row_padding = 0;
};

struct MediaState {
  std::mutex mutex;
  // Ordered, as HandleRegistry is.
  std::set<const AImageReader*> readers;
  std::set<const AImage*> images;
  // A list: one allocation per reader made, never a regrowth.
  std::list<std::unique_ptr<ANativeWindow>> windows;
  ImageLayout layout;
};

// The one state of the library; its layout is read from the environment
// the first time (the library's load calls this).
MediaState& media_state();

// VELMORA_NDK_LAYOUT and VELMORA_NDK_ROW_PADDING, or the defaults.
ImageLayout layout_from_environment();

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_MEDIA_STATE_H_
