// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The control interface (stand_in_control.h).
#include "ndk_camera/stand_in_control.h"

#include <algorithm>
#include <chrono>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/frame_pattern.h"
#include "ndk_camera/media_hooks.h"
#include "ndk_camera/text_copy.h"

using velmora::ndk::camera_state;
using velmora::ndk::CameraFaults;
using velmora::ndk::CameraState;
using velmora::ndk::Lock;

namespace {

// True if no camera is open.  Lock held.
bool none_open(const CameraState& state) {
  // Open devices are linked through their slot in state.cameras, so the camera list may only be
  // replaced when this returns true.
  return std::none_of(state.cameras.begin(), state.cameras.end(),
                      [](const velmora::ndk::CameraRuntime& c) { return c.device != nullptr; });
}

// Faults and runtimes become one fresh entry per camera, which drops all frame counts. Callers
// check none_open first.
void set_cameras_locked(CameraState& state,
                        const std::vector<velmora::ndk::CameraDescription>& cameras) {
  state.settings.cameras = cameras;
  state.settings.faults.assign(cameras.size(), CameraFaults{});
  state.cameras.assign(cameras.size(), velmora::ndk::CameraRuntime{});
}

}  // namespace

// Parsing happens before the lock is taken. A bad description, or any open camera, returns -1 and
// leaves the settings unchanged.
int velmora_ndk_set_cameras(const char* description) {
  std::vector<velmora::ndk::CameraDescription> cameras;
  if (description == nullptr || !velmora::ndk::parse_cameras(description, &cameras)) return -1;
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!none_open(state)) return -1;
  set_cameras_locked(state, cameras);
  return 0;
}

int velmora_ndk_set_layout(int layout, int row_padding) {
  return velmora_ndk_internal_set_layout(layout, row_padding);
}

int velmora_ndk_set_frame_rate(double fps) {
  // Accepts 0, or 0.1 to 240. The negated form also rejects NaN, because every comparison with NaN
  // is false.
  if (!(fps == 0.0 || (fps >= 0.1 && fps <= 240.0))) return -1;
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.settings.fps = fps;
  // Wakes each open device's producer so that one waiting on `wake` sees the new rate.
  for (const auto& camera : state.cameras) {
    if (camera.device != nullptr) camera.device->wake.notify_all();
  }
  return 0;
}

void velmora_ndk_set_manual_frames(int on) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.manual_frames = on != 0;
  for (const auto& camera : state.cameras) {
    if (camera.device != nullptr) camera.device->wake.notify_all();
  }
}

// Adds `frames` to every open device's budget, then waits until each has produced that many frames
// since this call, or the timeout passes. It returns the smallest count reached: two cameras
// stepping 3 that reach 3 and 1 by the timeout give 1.
int velmora_ndk_step_frames(int frames, int timeout_ms) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  std::vector<std::pair<std::size_t, std::uint64_t>> starts;
  for (std::size_t i = 0; i < state.cameras.size(); ++i) {
    ACameraDevice* device = state.cameras[i].device;
    if (device == nullptr) continue;
    device->step_budget += frames;
    device->wake.notify_all();
    starts.emplace_back(i, state.cameras[i].frames_produced);
  }
  // With no open camera there is nothing to wait for, so 0 comes back at once.
  if (starts.empty()) return 0;
  const auto fewest = [&] {
    std::uint64_t least = UINT64_MAX;
    for (const auto& start : starts) {
      // Counted from the frames_produced recorded for each camera above, so frames made before
      // this call do not count.
      least = std::min(least, state.cameras[start.first].frames_produced - start.second);
    }
    return least;
  };
  // The predicate is checked again on every signal of `progress` and once more at the timeout.
  state.progress.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                          [&] { return fewest() >= static_cast<std::uint64_t>(frames); });
  return static_cast<int>(fewest());
}

// Waits until no session of any open device has work in flight. Returns 0 if that happens within
// timeout_ms and -1 otherwise. Sessions of devices already closed are not checked.
int velmora_ndk_settle(int timeout_ms) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  const auto settled = [&] {
    for (const auto& camera : state.cameras) {
      if (camera.device == nullptr) continue;
      for (const ACameraCaptureSession* session : camera.device->sessions) {
        if (session->in_flight > 0) return false;
      }
    }
    return true;
  };
  return state.progress.wait_for(lock, std::chrono::milliseconds(timeout_ms), settled) ? 0 : -1;
}

void velmora_ndk_set_closed_callback_thread(int where) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Any value other than VELMORA_NDK_CLOSED_ON_LOOPER picks the caller's thread.
  state.settings.closed_on = where == VELMORA_NDK_CLOSED_ON_LOOPER
                                 ? velmora::ndk::ClosedCallbackThread::kLooper
                                 : velmora::ndk::ClosedCallbackThread::kCaller;
}

// The frame-based faults take effect at frames_started + after_frames, so they count from frames
// already begun: with 10 started, after_frames 5 sets the mark at 15. The access faults ignore
// after_frames and value, but both must still be non-negative.
int velmora_ndk_inject_fault(const char* camera_id, int fault, int after_frames, int value) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  const int camera = velmora::ndk::camera_index(state, camera_id);
  if (camera < 0 || after_frames < 0 || value < 0) return -1;
  CameraFaults& f = state.settings.faults[static_cast<std::size_t>(camera)];
  const auto at = static_cast<std::int64_t>(
      state.cameras[static_cast<std::size_t>(camera)].frames_started + after_frames);
  switch (fault) {
    case VELMORA_NDK_FAULT_PERMISSION_DENIED:
      f.permission_denied = true;
      return 0;
    case VELMORA_NDK_FAULT_CAMERA_IN_USE:
      f.in_use = true;
      return 0;
    case VELMORA_NDK_FAULT_CAMERA_DISABLED:
      f.disabled = true;
      return 0;
    case VELMORA_NDK_FAULT_DISCONNECT:
      f.disconnect_at = at;
      return 0;
    case VELMORA_NDK_FAULT_ERROR:
      // Codes above ERROR_CAMERA_SERVICE are refused, and 0 means ERROR_CAMERA_DEVICE.
      if (value > ERROR_CAMERA_SERVICE) return -1;
      f.error_at = at;
      f.error_code = value == 0 ? ERROR_CAMERA_DEVICE : value;
      return 0;
    case VELMORA_NDK_FAULT_NO_BUFFER:
      f.no_buffer_at = at;
      // A value of 0 means a run of 30 frames without buffers.
      f.no_buffer_frames = value == 0 ? 30 : value;
      return 0;
    default:
      return -1;
  }
}

void velmora_ndk_clear_faults(void) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Every camera's faults go back to the defaults, and the camera list itself is kept.
  state.settings.faults.assign(state.settings.cameras.size(), CameraFaults{});
}

void velmora_ndk_reset(void) {
  // The environment is read before the lock is taken.
  const velmora::ndk::StandInSettings fresh = velmora::ndk::settings_from_environment();
  CameraState& state = camera_state();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // The camera list is replaced only when no camera is open. Otherwise the old list stays, and
    // the fresh faults are resized to it, padded with defaults or cut down.
    if (none_open(state)) set_cameras_locked(state, fresh.cameras);
    state.settings.faults = fresh.faults;
    state.settings.faults.resize(state.settings.cameras.size());
    state.settings.fps = fresh.fps;
    state.settings.closed_on = fresh.closed_on;
    state.manual_frames = false;
    state.submissions.clear();
    // Frame counts restart at 0 even for open devices, so fault marks set after this count from
    // the reset.
    for (auto& camera : state.cameras) {
      camera.frames_started = 0;
      camera.frames_produced = 0;
      if (camera.device != nullptr) camera.device->wake.notify_all();
    }
  }
  // Layout and misuse records are kept outside this mutex, so they are reset after it is released.
  velmora_ndk_internal_reset_layout();
  velmora_ndk_internal_clear_misuse();
}

int velmora_ndk_submission_count(void) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  return static_cast<int>(state.submissions.size());
}

int velmora_ndk_get_submission(int index, struct velmora_ndk_submission* out) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Returns -1 for a null `out` or an index out of range; otherwise the record is copied out.
  if (out == nullptr || index < 0 || static_cast<std::size_t>(index) >= state.submissions.size()) {
    return -1;
  }
  *out = state.submissions[static_cast<std::size_t>(index)];
  return 0;
}

uint64_t velmora_ndk_frames_produced(const char* camera_id) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  const int camera = velmora::ndk::camera_index(state, camera_id);
  // An unknown id returns 0, the same as a camera that has produced no frames yet.
  return camera < 0 ? 0 : state.cameras[static_cast<std::size_t>(camera)].frames_produced;
}

int64_t velmora_ndk_image_frame_number(const AImage* image) {
  return velmora_ndk_internal_image_frame_number(image);
}

int velmora_ndk_misuse_count(void) { return velmora_ndk_internal_misuse_count(); }

size_t velmora_ndk_misuse_text(char* buffer, size_t size) {
  return velmora_ndk_internal_misuse_text(buffer, size);
}

void velmora_ndk_clear_misuse(void) { velmora_ndk_internal_clear_misuse(); }

// Adds this library's handles to the media library's objects. The two are read under separate
// locks, so the sum is not one snapshot.
int velmora_ndk_live_object_count(void) {
  CameraState& state = camera_state();
  int count = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    count = state.handles.count();
  }
  return count + velmora_ndk_internal_live_object_count();
}

size_t velmora_ndk_live_object_text(char* buffer, size_t size) {
  CameraState& state = camera_state();
  std::string text;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    text = state.handles.text();
  }
  // The media library's producer may queue an image while its part is read.
  const std::string media_text = velmora::ndk::read_text(velmora_ndk_internal_live_object_text);
  // The handle text comes first and the media text follows; copy_text fits the result into
  // `buffer`.
  return velmora::ndk::copy_text(text + media_text, buffer, size);
}

void velmora_ndk_pattern(int32_t width, int32_t height, int64_t frame_number, uint8_t* y,
                         int32_t y_row_stride, uint8_t* u, uint8_t* v, int32_t uv_row_stride,
                         int32_t uv_pixel_stride) {
  // Wraps the planes and strides in a PatternTarget and passes them on unchanged.
  velmora::ndk::draw_pattern(
      width, height, frame_number,
      velmora::ndk::PatternTarget{y, y_row_stride, u, v, uv_row_stride, uv_pixel_stride});
}
