// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/image_reader.h"

#include "ndk_camera/media_state.h"

namespace velmora::ndk {
namespace {

// Waits until no producer waits on the reader's condition variable any
// more, then frees the reader.  Lock held on entry, released on return.
void free_when_unwatched(AImageReader* reader, std::unique_lock<std::mutex>& lock) {
  // The notify wakes every thread waiting on changed, so producers waiting for the reader to drain
  // can leave and lower drain_waiters. The predicate wait gives up the lock until that count is
  // zero, so the delete below happens only once no waiter can still touch the reader.
  reader->changed.notify_all();
  reader->changed.wait(lock, [&] { return reader->drain_waiters == 0; });
  lock.unlock();
  delete reader;
}

void run_listener(AImageReader* reader) {
  MediaState& state = media_state();
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    // Deleting is tested first, so images counted in notifications but not yet announced are
    // dropped when the reader goes away.
    reader->changed.wait(lock, [&] { return reader->deleting || reader->notifications > 0; });
    if (reader->deleting) break;
    --reader->notifications;
    // The listener is copied while the lock is held, so a setImageListener during the call cannot
    // change it. The call itself runs unlocked, so the listener may call back into the reader API,
    // which takes this same mutex.
    const AImageReader_ImageListener listener = reader->listener;
    if (listener.onImageAvailable == nullptr) continue;
    lock.unlock();
    listener.onImageAvailable(listener.context, reader);
    lock.lock();
  }
  // Set only when AImageReader_delete ran inside the listener call. This thread cannot join
  // itself, so it detaches and frees the reader here.
  if (reader->freed_by_listener_thread) {
    reader->listener_thread.detach();
    free_when_unwatched(reader, lock);
  }
}

}  // namespace

void start_listener_thread(AImageReader* reader) {
  reader->listener_thread = std::thread(run_listener, reader);
}

void stop_listener_thread_and_free(AImageReader* reader) {
  MediaState& state = media_state();
  // The listener thread cannot join itself, so freeing is left to run_listener once the listener
  // call returns.
  if (reader->listener_thread.get_id() == std::this_thread::get_id()) {
    std::lock_guard<std::mutex> lock(state.mutex);
    reader->freed_by_listener_thread = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // The caller has already set deleting. Notifying under the lock wakes the listener thread so
    // it leaves its loop, and the join below can then finish.
    reader->changed.notify_all();
  }
  reader->listener_thread.join();
  std::unique_lock<std::mutex> lock(state.mutex);
  free_when_unwatched(reader, lock);
}

}  // namespace velmora::ndk
