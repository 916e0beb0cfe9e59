// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "ndk_camera/camera_device.h"

namespace velmora::ndk {
namespace {

// Runs on the looper after every counted task. It lowers in_flight, wakes threads waiting on
// progress, and may deliver onClosed and delete the session.
void finish_session_task(ACameraCaptureSession* session) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  --session->in_flight;
  state.progress.notify_all();
  release_session_if_done(session, lock);
}

// A failed-as-flushed callback for one request of an aborted sequence.
void post_flushed(ACameraCaptureSession* session, const CaptureSequence& sequence,
                  const ACaptureRequest& request) {
  // The callbacks, id and request are captured by value because end_sequences clears the bursts
  // right after posting.
  const ACameraCaptureSession_captureCallbacks cb = sequence.callbacks;
  if (!sequence.has_callbacks || cb.onCaptureFailed == nullptr) return;
  const int id = sequence.id;
  post_session_task(session, [session, cb, id, request] {
    CameraState& state = camera_state();
    // The copy is a live callback-request handle only for the duration of onCaptureFailed, then
    // removed and deleted. The lock is not held during the callback.
    auto* copy = new ACaptureRequest(request);
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.handles.add(copy, HandleKind::kCallbackRequest);
    }
    // Frame number -1 with wasImageCaptured false means the request never produced a frame.
    ACameraCaptureFailure failure{-1, CAPTURE_FAILURE_REASON_FLUSHED, id, false};
    cb.onCaptureFailed(cb.context, session, copy, &failure);
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.handles.remove(copy);
    }
    delete copy;
  });
}

void post_sequence_end(ACameraCaptureSession* session, const CaptureSequence& sequence) {
  if (!sequence.has_callbacks) return;
  const ACameraCaptureSession_captureCallbacks cb = sequence.callbacks;
  const int id = sequence.id;
  const std::int64_t last = sequence.last_frame;
  // A negative last_frame means the sequence produced no frame, so it is reported as aborted;
  // otherwise it is completed with that frame number, for example 41.
  if (last >= 0 && cb.onCaptureSequenceCompleted != nullptr) {
    post_session_task(session, [session, cb, id, last] {
      cb.onCaptureSequenceCompleted(cb.context, session, id, last);
    });
  } else if (last < 0 && cb.onCaptureSequenceAborted != nullptr) {
    post_session_task(session,
                      [session, cb, id] { cb.onCaptureSequenceAborted(cb.context, session, id); });
  }
}

}  // namespace

void queue_session_task(ACameraCaptureSession* session, std::function<void()> task) {
  // Wrapping makes finish_session_task follow every queued task, whatever the task does.
  std::function<void()> counted = [session, task = std::move(task)] {
    task();
    finish_session_task(session);
  };
  session->looper->post(std::move(counted));
  // Counted once queued; the task cannot finish before the lock is released.
  ++session->in_flight;
}

void queue_device_task(ACameraDevice* device, std::function<void()> task) {
  // The alive flag is captured on its own rather than read through device, and is checked under
  // the lock; the task itself then runs without the lock.
  device->looper->post([alive = device->alive, task = std::move(task)] {
    {
      std::lock_guard<std::mutex> lock(camera_state().mutex);
      if (!*alive) return;
    }
    task();
  });
}

// Works in two stages. First, onClosed is delivered once, when either side has closed the session
// and nothing is in flight; delivering_on_closed stops a nested call during the callback from
// delivering it again. Second, the session is deleted only once the application has also closed
// it. For example, after a device-side close, deletion waits for ACameraCaptureSession_close.
void release_session_if_done(ACameraCaptureSession* session, Lock& lock) {
  if (session->delivering_on_closed) return;
  if (session->closed() && session->in_flight == 0 && !session->on_closed_delivered) {
    session->delivering_on_closed = true;
    const ACameraCaptureSession_stateCallbacks cb = session->callbacks;
    if (cb.onClosed != nullptr) {
      // The lock is released while onClosed runs and taken again after it, so session state may
      // have changed when the code resumes.
      lock.unlock();
      cb.onClosed(cb.context, session);
      lock.lock();
    }
    session->delivering_on_closed = false;
    session->on_closed_delivered = true;
  }
  if (session->closed_by_app && session->on_closed_delivered) {
    CameraState& state = camera_state();
    state.handles.remove(session);
    if (ACameraDevice* device = session->device) {
      auto& sessions = device->sessions;
      sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
      if (device->session == session) device->session = nullptr;
    }
    delete session;
  }
}

void end_sequences(ACameraCaptureSession* session, bool bursts) {
  if (session->repeating) {
    post_sequence_end(session, *session->repeating);
    session->repeating.reset();
  }
  if (!bursts) return;
  for (const auto& sequence : session->bursts) {
    // Only requests not yet produced are flushed; for example, with 3 requests and produced 1,
    // requests 1 and 2 get onCaptureFailed.
    for (std::size_t i = sequence->produced; i < sequence->requests.size(); ++i) {
      post_flushed(session, *sequence, sequence->requests[i]);
    }
    if (sequence->has_callbacks && sequence->callbacks.onCaptureSequenceAborted != nullptr) {
      const ACameraCaptureSession_captureCallbacks cb = sequence->callbacks;
      const int id = sequence->id;
      post_session_task(
          session, [session, cb, id] { cb.onCaptureSequenceAborted(cb.context, session, id); });
    }
  }
  session->bursts.clear();
}

void settle_if_idle(ACameraCaptureSession* session) {
  // onReady is posted only when moving from active to a state with no repeating request and no
  // bursts.
  if (!session->active || session->repeating || !session->bursts.empty()) return;
  session->active = false;
  const ACameraCaptureSession_stateCallbacks cb = session->callbacks;
  if (cb.onReady != nullptr) {
    post_session_task(session, [session, cb] { cb.onReady(cb.context, session); });
  }
}

void close_session_by_device(ACameraCaptureSession* session) {
  if (session->closed()) return;
  end_sequences(session, true);
  session->closed_by_device = true;
  // Nothing to run: the task only makes onClosed follow everything queued
  // before it, on the looper.
  post_session_task(session, [] {});
}

void disconnect_device(ACameraDevice* device, int error) {
  // The sequences are dropped without posting their completion, abort or failure callbacks, unlike
  // end_sequences. An error of 0 means onDisconnected; any other value means onError.
  device->disconnected = true;
  if (ACameraCaptureSession* session = device->session) {
    session->repeating.reset();
    session->bursts.clear();
  }
  const ACameraDevice_StateCallbacks cb = device->callbacks;
  if (error == 0 && cb.onDisconnected != nullptr) {
    post_device_task(device, [cb, device] { cb.onDisconnected(cb.context, device); });
  } else if (error != 0 && cb.onError != nullptr) {
    post_device_task(device, [cb, device, error] { cb.onError(cb.context, device, error); });
  }
}

}  // namespace velmora::ndk
