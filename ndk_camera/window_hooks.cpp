// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The internal hooks of libmediandk.so: the camera's end of a reader's
// window, and what the control interface reads from this library.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "ndk_camera/image.h"
#include "ndk_camera/image_reader.h"
#include "ndk_camera/media_hooks.h"
#include "ndk_camera/media_state.h"
#include "ndk_camera/text_copy.h"

using velmora::ndk::ImageLayout;
using velmora::ndk::media_state;
using velmora::ndk::MediaState;

namespace {

// The window's reader if both are live.  Lock held.
AImageReader* reader_of(const MediaState& state, ANativeWindow* window, int* why) {
  for (const auto& known : state.windows) {
    if (known.get() != window) continue;
    if (window->reader == nullptr) {
      *why = VELMORA_NDK_WINDOW_ABANDONED;
      return nullptr;
    }
    return window->reader;
  }
  *why = VELMORA_NDK_WINDOW_UNKNOWN;
  return nullptr;
}

// A reader's queue has maxImages buffers for the application and a few
// more for the camera, as a camera stream's buffer queue does.  When every
// buffer holds an image, acquired or not yet read, the camera has nowhere
// to write: the frame is lost, and the images waiting grow stale.
constexpr std::size_t kCameraBuffers = 2;

bool has_free_buffer(const AImageReader& reader) {
  return reader.acquired.size() + reader.queued.size() <
         static_cast<std::size_t>(reader.max_images) + kCameraBuffers;
}

}  // namespace

int velmora_ndk_internal_set_layout(int layout, int row_padding) {
  if (layout < 0 || layout > 2 || row_padding < 0 || row_padding > 4096) {
    return -1;
  }
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.layout.layout = static_cast<velmora::ndk::YuvLayout>(layout);
  state.layout.row_padding = row_padding;
  return 0;
}

void velmora_ndk_internal_reset_layout(void) {
  const ImageLayout layout = velmora::ndk::layout_from_environment();
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.layout = layout;
}

int velmora_ndk_internal_live_object_count(void) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  return static_cast<int>(state.readers.size() + state.images.size());
}

size_t velmora_ndk_internal_live_object_text(char* buffer, size_t size) {
  std::string text;
  {
    MediaState& state = media_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.readers.empty())
      text += "AImageReader " + std::to_string(state.readers.size()) + "\n";
    if (!state.images.empty()) text += "AImage " + std::to_string(state.images.size()) + "\n";
  }
  return velmora::ndk::copy_text(text, buffer, size);
}

int64_t velmora_ndk_internal_image_frame_number(const AImage* image) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.images.count(image) == 0) return -1;
  return image->frame_number;
}

int velmora_ndk_internal_window_describe(ANativeWindow* window, int32_t* width, int32_t* height,
                                         int32_t* format) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  int why = 0;
  const AImageReader* reader = reader_of(state, window, &why);
  if (reader == nullptr) return -1;
  *width = reader->width;
  *height = reader->height;
  *format = reader->format;
  return 0;
}

int velmora_ndk_internal_window_queue(ANativeWindow* window, int64_t frame_number,
                                      int64_t timestamp_ns) {
  MediaState& state = media_state();
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;
  ImageLayout layout;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    int why = 0;
    const AImageReader* reader = reader_of(state, window, &why);
    if (reader == nullptr) return why;
    if (!has_free_buffer(*reader)) return VELMORA_NDK_WINDOW_FULL;
    width = reader->width;
    height = reader->height;
    format = reader->format;
    layout = state.layout;
  }
  // Drawn without the lock: a large frame takes milliseconds, and the
  // application's acquire and delete calls must not wait for it.
  std::unique_ptr<AImage> image =
      velmora::ndk::make_image(width, height, format, layout, frame_number, timestamp_ns);
  std::lock_guard<std::mutex> lock(state.mutex);
  int why = 0;
  AImageReader* reader = reader_of(state, window, &why);
  if (reader == nullptr) return why;
  if (!has_free_buffer(*reader)) return VELMORA_NDK_WINDOW_FULL;
  image->reader = reader;
  state.images.insert(image.get());
  reader->queued.push_back(image.release());
  ++reader->notifications;
  reader->changed.notify_all();
  return VELMORA_NDK_WINDOW_QUEUED;
}

int velmora_ndk_internal_window_wait_drained(ANativeWindow* window, int timeout_ms) {
  MediaState& state = media_state();
  std::unique_lock<std::mutex> lock(state.mutex);
  int why = 0;
  AImageReader* reader = reader_of(state, window, &why);
  if (reader == nullptr) return -1;
  ++reader->drain_waiters;
  const bool drained = reader->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return window->reader != reader || reader->queued.empty();
  });
  const bool abandoned = window->reader != reader;
  --reader->drain_waiters;
  reader->changed.notify_all();
  if (abandoned) return -1;
  return drained ? 1 : 0;
}
