// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// An open camera device and its capture sessions.
//
// Each device has a callback looper (every device, session and capture
// callback runs there, in order) and a producer thread that turns the
// current session's requests into frames.  A session stays in memory while
// any of its callbacks is queued or a frame for it is under way
// (`in_flight`); its onClosed comes once it is closed and nothing is left
// in flight, on the thread that made it so, as the NDK's reference counting
// does it.  Every field is guarded by camera_state().mutex.
#ifndef VELMORA_NDK_CAMERA_CAMERA_DEVICE_H_
#define VELMORA_NDK_CAMERA_CAMERA_DEVICE_H_

#include <camera/NdkCameraCaptureSession.h>
#include <camera/NdkCameraDevice.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ndk_camera/callback_looper.h"
#include "ndk_camera/camera_state.h"
#include "ndk_camera/capture_objects.h"

namespace velmora::ndk {

// The requests of one capture or setRepeatingRequest call, copied when
// submitted.
struct CaptureSequence {
  int id = 0;
  bool repeating = false;
  bool has_callbacks = false;
  ACameraCaptureSession_captureCallbacks callbacks{};
  std::vector<ACaptureRequest> requests;
  // Requests produced so far.
  std::size_t produced = 0;
  std::int64_t last_frame = -1;
};

}  // namespace velmora::ndk

struct ACameraCaptureSession {
  // Null once the device is closed.
  ACameraDevice* device = nullptr;
  std::shared_ptr<velmora::ndk::CallbackLooper> looper;
  std::vector<ANativeWindow*> outputs;
  ACameraCaptureSession_stateCallbacks callbacks{};
  bool closed_by_app = false;
  // Replaced by a newer session, or its device closed.
  bool closed_by_device = false;
  bool delivering_on_closed = false;
  bool on_closed_delivered = false;
  int in_flight = 0;
  // Between onActive and onReady.
  bool active = false;
  std::unique_ptr<velmora::ndk::CaptureSequence> repeating;
  std::deque<std::unique_ptr<velmora::ndk::CaptureSequence>> bursts;
  // Windows of deleted readers already reported.
  std::set<ANativeWindow*> abandoned_reported;

  bool closed() const { return closed_by_app || closed_by_device; }
};

struct ACameraDevice {
  int camera = 0;
  std::string id;
  ACameraDevice_StateCallbacks callbacks{};
  // Cleared when the device is closed: device callbacks still queued then
  // are dropped.
  std::shared_ptr<bool> alive;
  // After onDisconnected or onError.
  bool disconnected = false;
  ACameraCaptureSession* session = nullptr;
  // Every session made by the device and not yet freed.
  std::vector<ACameraCaptureSession*> sessions;
  std::shared_ptr<velmora::ndk::CallbackLooper> looper;
  std::thread producer;
  bool stop = false;
  std::condition_variable wake;
  int next_sequence_id = 0;
  std::int64_t frame_number = 0;
  // Frames still allowed under manual stepping.
  int step_budget = 0;
};

namespace velmora::ndk {

using Lock = std::unique_lock<std::mutex>;

// Queue `task` on the looper.  The session stays in memory until its task
// has run.  Lock held; the session's device is open.
void queue_session_task(ACameraCaptureSession* session, std::function<void()> task);
void queue_device_task(ACameraDevice* device, std::function<void()> task);

// Queues a session callback.  A callback that cannot be queued because
// memory ran out is dropped and nothing is counted for it: the calls that
// queue them (a close, a stop) must finish whatever they cannot tell.
template <typename Task>
void post_session_task(ACameraCaptureSession* session, Task task) noexcept {
  try {
    queue_session_task(session, std::function<void()>(std::move(task)));
  } catch (const std::bad_alloc&) {
  }
}

// Queues a device callback, dropped if the device is closed before it runs,
// or, as above, if memory runs out.
template <typename Task>
void post_device_task(ACameraDevice* device, Task task) noexcept {
  try {
    queue_device_task(device, std::function<void()>(std::move(task)));
  } catch (const std::bad_alloc&) {
  }
}

// Delivers onClosed if the session is closed and nothing is in flight, and
// frees it once the application closed it too.  May release the lock while
// calling the application.
void release_session_if_done(ACameraCaptureSession* session, Lock& lock);

// Ends the repeating sequence (sequence completed, or aborted if it
// produced nothing) and, with `bursts`, the pending capture sequences
// (their requests failed as flushed, the sequences aborted).  Lock held.
void end_sequences(ACameraCaptureSession* session, bool bursts);
// Posts onReady if the session was active and has nothing left to do.
void settle_if_idle(ACameraCaptureSession* session);

// Closes a session on behalf of its device (replaced, or the device
// closed): its work ends and onClosed follows on the looper.  Lock held.
void close_session_by_device(ACameraCaptureSession* session);

// The device stops producing and calls onDisconnected (error 0) or
// onError(error).  Lock held.
void disconnect_device(ACameraDevice* device, int error);

// The producer thread's body.
void run_producer(ACameraDevice* device);

// Opens camera `camera` for the application.  Lock held.
ACameraDevice* open_device(int camera, const ACameraDevice_StateCallbacks& callbacks);
// Stops the device's threads and frees it.  Lock held on entry, released
// while the threads finish, held again on return.
void close_device(ACameraDevice* device, Lock& lock);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CAMERA_DEVICE_H_
