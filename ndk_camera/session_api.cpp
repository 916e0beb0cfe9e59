// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// ACameraCaptureSession_* of the stand-in.
#include <camera/NdkCameraCaptureSession.h>

#include <algorithm>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/camera_metadata.h"
#include "ndk_camera/handle_checks.h"
#include "ndk_camera/misuse.h"
#include "ndk_camera/out_of_memory.h"

using velmora::ndk::camera_state;
using velmora::ndk::CameraState;
using velmora::ndk::check_handle;
using velmora::ndk::connected_status;
using velmora::ndk::HandleKind;
using velmora::ndk::Lock;
using velmora::ndk::open_session_status;
using velmora::ndk::report_misuse;

namespace {

// ACAMERA_OK if the session can take work.  Lock held.
camera_status_t check_session(const CameraState& state, const ACameraCaptureSession* session,
                              const char* call) {
  // The first check that fails decides the answer: an invalid handle, then a session that is no
  // longer open, then a device that is not connected.
  if (!check_handle(state, session, HandleKind::kSession, call)) {
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  const camera_status_t status = open_session_status(*session, call);
  if (status != ACAMERA_OK) return status;
  return connected_status(*session->device);
}

// Records what a request asked for as it is submitted, and the settings a
// careful capture does not submit.  Lock held.
void record_submission(CameraState& state, const ACameraCaptureSession* session,
                       const ACaptureRequest& request, int sequence_id, bool repeating) {
  const ACameraDevice* device = session->device;
  // first_value yields -1 when the request lacks the tag, matching the -1 that the submission
  // record documents for a missing mode.
  const int awb = velmora::ndk::first_value(request.settings, ACAMERA_CONTROL_AWB_MODE);
  const int control = velmora::ndk::first_value(request.settings, ACAMERA_CONTROL_MODE);
  // The submission is recorded before the checks below, so a request that draws a misuse report
  // still appears in the submitted list.
  state.submissions.push_back(
      velmora_ndk_submission{device->camera, repeating ? 1 : 0, sequence_id, awb, control});
  const std::vector<std::uint8_t>& modes =
      state.settings.cameras[static_cast<std::size_t>(device->camera)].awb_modes;
  // A missing AWB tag (-1) is never reported. A mode absent from the camera's list is reported;
  // for example, OFF against a list holding only AUTO.
  if (awb >= 0 && std::find(modes.begin(), modes.end(), awb) == modes.end()) {
    report_misuse("camera %s: white-balance mode %d submitted, not one of its available modes",
                  device->id.c_str(), awb);
  }
  // Only AWB modes numbered above AUTO are checked here, and only when a control mode is present
  // and is not AUTO. OFF and AUTO never draw this report.
  if (awb > ACAMERA_CONTROL_AWB_MODE_AUTO && control >= 0 && control != ACAMERA_CONTROL_MODE_AUTO) {
    report_misuse(
        "camera %s: white-balance mode %d submitted with control mode %d: it only "
        "takes effect with ACAMERA_CONTROL_MODE_AUTO",
        device->id.c_str(), awb, control);
  }
}

// Shared by capture and setRepeatingRequest. All validation, including every request's targets,
// runs before any state changes, so a rejected call leaves the session, its sequences and the
// device's sequence counter as they were.
camera_status_t submit(ACameraCaptureSession* session,
                       ACameraCaptureSession_captureCallbacks* callbacks, int numRequests,
                       ACaptureRequest** requests, int* captureSequenceId, bool repeating,
                       const char* call) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const camera_status_t status = check_session(state, session, call);
    if (status != ACAMERA_OK) return status;
    // Zero or a negative count is reported as misuse, as is a null array.
    if (requests == nullptr || numRequests < 1) {
      report_misuse("%s: %d requests at %p", call, numRequests, static_cast<void*>(requests));
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    auto sequence = std::make_unique<velmora::ndk::CaptureSequence>();
    for (int i = 0; i < numRequests; ++i) {
      const ACaptureRequest* request = requests[i];
      if (!velmora::ndk::check_readable(state, request, HandleKind::kRequest,
                                        HandleKind::kCallbackRequest, call)) {
        return ACAMERA_ERROR_INVALID_PARAMETER;
      }
      if (request->targets.empty()) {
        report_misuse("%s: request %d has no target", call, i);
        return ACAMERA_ERROR_INVALID_PARAMETER;
      }
      // Each target of each request must be one of the session's outputs; one stray window rejects
      // the whole call.
      for (ANativeWindow* target : request->targets) {
        const auto& outputs = session->outputs;
        if (std::find(outputs.begin(), outputs.end(), target) == outputs.end()) {
          report_misuse("%s: request %d targets window %p, not an output of the session", call, i,
                        static_cast<void*>(target));
          return ACAMERA_ERROR_INVALID_PARAMETER;
        }
      }
      // Each request is copied into the sequence, so the application may change or free its own
      // request afterwards without affecting this sequence.
      sequence->requests.push_back(*request);
    }
    // Room for everything recorded below, so that nothing changes once the
    // submission is under way.
    state.submissions.reserve(state.submissions.size() + sequence->requests.size());
    // The burst slot is allocated before the sequence id is taken, so a bad_alloc here still
    // leaves the session unchanged. The slot is filled at the end.
    if (!repeating) session->bursts.emplace_back();
    ACameraDevice* device = session->device;
    // Sequence ids come from one per-device counter shared by bursts and repeating requests; for
    // example, a capture then a repeating request get consecutive ids.
    sequence->id = device->next_sequence_id++;
    sequence->repeating = repeating;
    sequence->has_callbacks = callbacks != nullptr;
    if (callbacks != nullptr) sequence->callbacks = *callbacks;
    for (const ACaptureRequest& request : sequence->requests) {
      record_submission(state, session, request, sequence->id, repeating);
    }
    if (captureSequenceId != nullptr) *captureSequenceId = sequence->id;
    if (repeating) {
      // A new repeating request first ends the old one, posting its completed or aborted callback.
      // Pending bursts are kept (false).
      velmora::ndk::end_sequences(session, false);
      session->repeating = std::move(sequence);
    } else {
      session->bursts.back() = std::move(sequence);
    }
    // onActive is posted only on the change from idle, so a second submission while active posts
    // nothing.
    if (!session->active) {
      session->active = true;
      const ACameraCaptureSession_stateCallbacks cb = session->callbacks;
      if (cb.onActive != nullptr) {
        velmora::ndk::post_session_task(session,
                                        [session, cb] { cb.onActive(cb.context, session); });
      }
    }
    device->wake.notify_all();
    return ACAMERA_OK;
  });
}

}  // namespace

// Takes a Lock rather than a lock_guard because release_session_if_done may unlock it to call
// onClosed. A second close returns early. If the device already closed the session, its sequences
// were ended there and are not ended again.
void ACameraCaptureSession_close(ACameraCaptureSession* session) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  if (!check_handle(state, session, HandleKind::kSession, "ACameraCaptureSession_close")) return;
  if (session->closed_by_app) return;  // closing again changes nothing
  session->closed_by_app = true;
  ACameraDevice* device = session->device;
  if (!session->closed_by_device) {
    velmora::ndk::end_sequences(session, true);
    // The session is detached from the device only if the device still points at it.
    if (device != nullptr && device->session == session) device->session = nullptr;
  }
  if (device != nullptr &&
      state.settings.closed_on == velmora::ndk::ClosedCallbackThread::kLooper) {
    // The empty task makes onClosed follow everything already queued and be delivered from the
    // looper, when that task finishes.
    velmora::ndk::post_session_task(session, [] {});
  }
  // This call may delete the session, so nothing after it may touch the session.
  velmora::ndk::release_session_if_done(session, lock);
}

camera_status_t ACameraCaptureSession_getDevice(ACameraCaptureSession* session,
                                                ACameraDevice** device) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  const char* call = "ACameraCaptureSession_getDevice";
  if (!check_handle(state, session, HandleKind::kSession, call)) {
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  if (device == nullptr) {
    report_misuse("%s: null output", call);
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  // For a session that is no longer open, *device is set to null along with the error. Unlike
  // check_session, device connection is not checked here.
  if (const camera_status_t status = open_session_status(*session, call); status != ACAMERA_OK) {
    *device = nullptr;
    return status;
  }
  *device = session->device;
  return ACAMERA_OK;
}

camera_status_t ACameraCaptureSession_capture(ACameraCaptureSession* session,
                                              ACameraCaptureSession_captureCallbacks* callbacks,
                                              int numRequests, ACaptureRequest** requests,
                                              int* captureSequenceId) {
  return submit(session, callbacks, numRequests, requests, captureSequenceId, false,
                "ACameraCaptureSession_capture");
}

camera_status_t ACameraCaptureSession_setRepeatingRequest(
    ACameraCaptureSession* session, ACameraCaptureSession_captureCallbacks* callbacks,
    int numRequests, ACaptureRequest** requests, int* captureSequenceId) {
  return submit(session, callbacks, numRequests, requests, captureSequenceId, true,
                "ACameraCaptureSession_setRepeatingRequest");
}

namespace {

// Shared by stopRepeating (bursts false: only the repeating sequence ends) and abortCaptures
// (bursts true: pending bursts are flushed too). settle_if_idle then posts onReady if no work
// remains.
camera_status_t stop(ACameraCaptureSession* session, bool bursts, const char* call) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const camera_status_t status = check_session(state, session, call);
    if (status != ACAMERA_OK) return status;
    velmora::ndk::end_sequences(session, bursts);
    velmora::ndk::settle_if_idle(session);
    return ACAMERA_OK;
  });
}

}  // namespace

camera_status_t ACameraCaptureSession_stopRepeating(ACameraCaptureSession* session) {
  return stop(session, false, "ACameraCaptureSession_stopRepeating");
}

camera_status_t ACameraCaptureSession_abortCaptures(ACameraCaptureSession* session) {
  return stop(session, true, "ACameraCaptureSession_abortCaptures");
}
