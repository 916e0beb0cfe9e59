// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The producer thread of a device: paces frames, applies the camera's
// faults, writes each frame into the request's outputs and posts the
// capture callbacks for it.
#include <time.h>

#include <chrono>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/media_hooks.h"
#include "ndk_camera/misuse.h"

namespace velmora::ndk {
namespace {

using Clock = std::chrono::steady_clock;

// The nominal frame time of frames without an image when nothing else
// paces them: the application sees a real gap.
constexpr std::chrono::milliseconds kNominalFrame(33);
// How long one wait for the application to read its images lasts before
// the producer looks whether it should stop.
constexpr int kDrainWaitMs = 20;

std::int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

ACameraMetadata result_metadata(const ACaptureRequest& request, std::int64_t timestamp) {
  ACameraMetadata result;
  set_entry(result, ACAMERA_SENSOR_TIMESTAMP, ACAMERA_TYPE_INT64, 1, &timestamp);
  for (std::uint32_t tag : {static_cast<std::uint32_t>(ACAMERA_CONTROL_MODE),
                            static_cast<std::uint32_t>(ACAMERA_CONTROL_AWB_MODE)}) {
    ACameraMetadata_const_entry entry{};
    if (get_entry(request.settings, tag, &entry)) {
      set_entry(result, tag, entry.type, entry.count, entry.data.u8);
    }
  }
  return result;
}

// Runs `call` with copies of the request (and result) registered as live
// objects for as long as the callback runs, as the NDK hands out copies it
// frees when the callback returns.
template <typename Call>
void with_callback_copies(const ACaptureRequest& request, const ACameraMetadata* result,
                          Call call) {
  CameraState& state = camera_state();
  auto* request_copy = new ACaptureRequest(request);
  ACameraMetadata* result_copy = result != nullptr ? new ACameraMetadata(*result) : nullptr;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.handles.add(request_copy, HandleKind::kCallbackRequest);
    if (result_copy != nullptr) state.handles.add(result_copy, HandleKind::kCallbackMetadata);
  }
  call(request_copy, result_copy);
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.handles.remove(request_copy);
    if (result_copy != nullptr) state.handles.remove(result_copy);
  }
  delete request_copy;
  delete result_copy;
}

// What the producer takes from a sequence for one frame.
struct FrameWork {
  ACaptureRequest request;
  ACameraCaptureSession_captureCallbacks callbacks{};
  bool has_callbacks = false;
  int sequence_id = 0;
  bool ends_sequence = false;
};

// The next request of the session: pending captures before the repeating
// request.  Lock held; the session has work.
CaptureSequence& next_sequence(ACameraCaptureSession* session) {
  return !session->bursts.empty() ? *session->bursts.front() : *session->repeating;
}

FrameWork take_request(ACameraCaptureSession* session, std::int64_t frame) {
  CaptureSequence& sequence = next_sequence(session);
  FrameWork work;
  work.request = sequence.requests[sequence.produced % sequence.requests.size()];
  work.callbacks = sequence.callbacks;
  work.has_callbacks = sequence.has_callbacks;
  work.sequence_id = sequence.id;
  ++sequence.produced;
  sequence.last_frame = frame;
  if (!sequence.repeating && sequence.produced == sequence.requests.size()) {
    work.ends_sequence = true;
    session->bursts.pop_front();
  }
  return work;
}

void post_capture_callbacks(ACameraCaptureSession* session, const FrameWork& work,
                            std::int64_t frame, std::int64_t timestamp,
                            const std::vector<ANativeWindow*>& lost) {
  const ACameraCaptureSession_captureCallbacks cb = work.callbacks;
  const ACaptureRequest& request = work.request;
  if (cb.onCaptureCompleted != nullptr) {
    const ACameraMetadata result = result_metadata(request, timestamp);
    post_session_task(session, [session, cb, request, result] {
      with_callback_copies(request, &result, [&](ACaptureRequest* r, ACameraMetadata* m) {
        cb.onCaptureCompleted(cb.context, session, r, m);
      });
    });
  }
  if (cb.onCaptureBufferLost != nullptr) {
    for (ANativeWindow* window : lost) {
      post_session_task(session, [session, cb, request, window, frame] {
        with_callback_copies(request, nullptr, [&](ACaptureRequest* r, ACameraMetadata*) {
          cb.onCaptureBufferLost(cb.context, session, r, window, frame);
        });
      });
    }
  }
  if (work.ends_sequence && cb.onCaptureSequenceCompleted != nullptr) {
    const int id = work.sequence_id;
    post_session_task(session, [session, cb, id, frame] {
      cb.onCaptureSequenceCompleted(cb.context, session, id, frame);
    });
  }
}

// Produces one frame of the session's next request.  Lock held on entry
// and on return; released while the images are drawn.  Returns true if
// the frame carried no image because of a no-buffer fault.
bool produce_frame(ACameraDevice* device, ACameraCaptureSession* session, Lock& lock) {
  CameraState& state = camera_state();
  CameraRuntime& camera = state.cameras[static_cast<std::size_t>(device->camera)];
  CameraFaults& faults = state.settings.faults[static_cast<std::size_t>(device->camera)];
  const auto count = static_cast<std::int64_t>(camera.frames_started);
  if (faults.disconnect_at == count) {
    faults.disconnect_at = -1;
    disconnect_device(device, 0);
    return false;
  }
  if (faults.error_at == count) {
    faults.error_at = -1;
    disconnect_device(device, faults.error_code);
    return false;
  }
  const bool no_buffer = faults.no_buffer_at >= 0 && count >= faults.no_buffer_at &&
                         count < faults.no_buffer_at + faults.no_buffer_frames;
  if (no_buffer && count + 1 == faults.no_buffer_at + faults.no_buffer_frames) {
    faults.no_buffer_at = -1;
  }
  ++camera.frames_started;
  if (device->step_budget > 0) --device->step_budget;
  const std::int64_t frame = device->frame_number++;
  const std::int64_t timestamp = now_ns();
  const FrameWork work = take_request(session, frame);
  ++session->in_flight;  // the frame itself, until its callbacks are posted

  const ACameraCaptureSession_captureCallbacks cb = work.callbacks;
  if (work.has_callbacks && cb.onCaptureStarted != nullptr) {
    const ACaptureRequest& request = work.request;
    post_session_task(session, [session, cb, request, timestamp] {
      with_callback_copies(request, nullptr, [&](ACaptureRequest* r, ACameraMetadata*) {
        cb.onCaptureStarted(cb.context, session, r, timestamp);
      });
    });
  }

  std::vector<ANativeWindow*> lost;
  std::vector<ANativeWindow*> abandoned;
  if (!no_buffer) {
    lock.unlock();
    for (ANativeWindow* window : work.request.targets) {
      const int queued = velmora_ndk_internal_window_queue(window, count, timestamp);
      if (queued != VELMORA_NDK_WINDOW_QUEUED) lost.push_back(window);
      if (queued == VELMORA_NDK_WINDOW_ABANDONED) abandoned.push_back(window);
    }
    lock.lock();
  }
  for (ANativeWindow* window : abandoned) {
    if (session->abandoned_reported.insert(window).second) {
      report_misuse(
          "camera %s: a capture session still streams into the window of an AImageReader that "
          "was deleted (stop the session before deleting its reader)",
          device->id.c_str());
    }
  }
  if (work.has_callbacks) post_capture_callbacks(session, work, frame, timestamp, lost);
  settle_if_idle(session);
  // The frame is done; should it be the last thing the session waited for,
  // its onClosed comes on the looper after the callbacks just posted, not
  // on this thread.
  post_session_task(session, [] {});
  --session->in_flight;
  ++camera.frames_produced;
  state.progress.notify_all();
  return no_buffer;
}

bool has_work(const ACameraDevice* device) {
  const ACameraCaptureSession* session = device->session;
  return session != nullptr && !device->disconnected && !session->closed() &&
         (session->repeating || !session->bursts.empty());
}

// Waits until every output of the next request has no unread image.
// Lock held on entry and return.  False if it timed out.
bool wait_outputs_read(ACameraDevice* device, Lock& lock) {
  const CaptureSequence& sequence = next_sequence(device->session);
  const std::vector<ANativeWindow*> targets =
      sequence.requests[sequence.produced % sequence.requests.size()].targets;
  lock.unlock();
  bool read = true;
  for (ANativeWindow* window : targets) {
    if (velmora_ndk_internal_window_wait_drained(window, kDrainWaitMs) == 0) read = false;
  }
  lock.lock();
  return read;
}

}  // namespace

void run_producer(ACameraDevice* device) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  Clock::time_point due = Clock::now();
  bool paced = false;
  while (!device->stop) {
    if (!has_work(device) || (state.manual_frames && device->step_budget == 0)) {
      paced = false;
      device->wake.wait(lock);
      due = Clock::now();
      continue;
    }
    // Pacing releases the lock, so everything is looked at again after it.
    if (!paced && !state.manual_frames) {
      if (state.settings.fps > 0) {
        if (Clock::now() < due) {
          device->wake.wait_until(lock, due);
          continue;
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / state.settings.fps));
        due += period;
        // A producer that fell behind starts afresh instead of catching up.
        if (due < Clock::now() - period) due = Clock::now();
      } else if (!wait_outputs_read(device, lock)) {
        continue;
      }
      paced = true;
      continue;
    }
    paced = false;
    const bool without_image = produce_frame(device, device->session, lock);
    if (without_image && !state.manual_frames && state.settings.fps <= 0) {
      device->wake.wait_for(lock, kNominalFrame);
    }
  }
}

}  // namespace velmora::ndk
