// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// An image reader: images queued by a camera and not yet acquired, images
// the application holds, and the thread that tells the application's
// listener, once for every image queued.
#ifndef VELMORA_NDK_CAMERA_IMAGE_READER_H_
#define VELMORA_NDK_CAMERA_IMAGE_READER_H_

#include <media/NdkImage.h>
#include <media/NdkImageReader.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <set>
#include <thread>

struct AImageReader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;
  std::int32_t max_images = 0;
  ANativeWindow* window = nullptr;
  // Oldest first.
  std::deque<AImage*> queued;
  std::set<AImage*> acquired;  // ordered: see HandleRegistry
  AImageReader_ImageListener listener{};
  // Images queued whose listener call is still to come.
  int notifications = 0;
  bool deleting = false;
  // Camera producers waiting in velmora_ndk_internal_window_wait_drained;
  // the reader is freed only once none is left.
  int drain_waiters = 0;
  // Set when the reader is deleted from its own listener: the listener
  // thread frees the reader once the call returns.
  bool freed_by_listener_thread = false;
  // Signalled on every change of the fields above (media_state().mutex).
  std::condition_variable changed;
  std::thread listener_thread;
};

namespace velmora::ndk {

// Starts the listener thread of a reader that is set up and registered.
void start_listener_thread(AImageReader* reader);

// Stops the listener thread of a reader already marked deleting and
// unregistered, then frees it: at once, or after the listener call under
// way if called from within it.  Called without the state's lock.
void stop_listener_thread_and_free(AImageReader* reader);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_IMAGE_READER_H_
