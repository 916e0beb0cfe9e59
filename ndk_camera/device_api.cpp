// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// ACameraDevice_* of the stand-in.
#include <camera/NdkCameraDevice.h>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/camera_metadata.h"
#include "ndk_camera/handle_checks.h"
#include "ndk_camera/media_hooks.h"
#include "ndk_camera/misuse.h"
#include "ndk_camera/out_of_memory.h"

using velmora::ndk::camera_state;
using velmora::ndk::CameraState;
using velmora::ndk::check_handle;
using velmora::ndk::connected_status;
using velmora::ndk::HandleKind;
using velmora::ndk::Lock;
using velmora::ndk::report_misuse;

namespace {

// True if the camera lists (format, width, height) as an output.
bool supports_output(const velmora::ndk::CameraDescription& camera, std::int32_t format,
                     std::int32_t width, std::int32_t height) {
  const ACameraMetadata chars = velmora::ndk::characteristics(camera);
  ACameraMetadata_const_entry entry{};
  velmora::ndk::get_entry(chars, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS, &entry);
  // Each configuration is four int32 values: format, width, height and direction. The bound i + 3
  // < count visits only whole groups, so with count 8 it checks i = 0 and 4, and with count 7 only
  // i = 0, never reading past the entry.
  for (std::uint32_t i = 0; i + 3 < entry.count; i += 4) {
    const std::int32_t* c = entry.data.i32 + i;
    if (c[0] == format && c[1] == width && c[2] == height &&
        c[3] == ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT) {
      return true;
    }
  }
  return false;
}

}  // namespace

camera_status_t ACameraDevice_close(ACameraDevice* device) {
  CameraState& state = camera_state();
  Lock lock(state.mutex);
  if (!check_handle(state, device, HandleKind::kDevice, "ACameraDevice_close")) {
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  // close_device receives the held lock, so checking the handle and closing the device happen with
  // no gap in which another thread could close the same device.
  velmora::ndk::close_device(device, lock);
  return ACAMERA_OK;
}

const char* ACameraDevice_getId(const ACameraDevice* device) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!check_handle(state, device, HandleKind::kDevice, "ACameraDevice_getId")) return nullptr;
  // The pointer is into the device's own id string, so it outlives the lock but stays valid only
  // as long as that string does.
  return device->id.c_str();
}

camera_status_t ACameraDevice_createCaptureRequest(const ACameraDevice* device,
                                                   ACameraDevice_request_template templateId,
                                                   ACaptureRequest** request) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const char* call = "ACameraDevice_createCaptureRequest";
    // The checks run from the handle to the arguments to the camera. A bad handle, a null output
    // or an unsupported template is misuse and is reported, while a disconnected camera only
    // returns its status.
    if (!check_handle(state, device, HandleKind::kDevice, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (request == nullptr) {
      report_misuse("%s: null output", call);
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // No camera of the stand-in has the MANUAL_SENSOR capability the manual
    // template needs.
    if (templateId < TEMPLATE_PREVIEW || templateId > TEMPLATE_ZERO_SHUTTER_LAG) {
      report_misuse("%s: template %d is not supported by camera %s", call,
                    static_cast<int>(templateId), device->id.c_str());
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (const camera_status_t status = connected_status(*device); status != ACAMERA_OK) {
      return status;
    }
    // The request is registered before ownership leaves the unique_ptr, so if add throws, the
    // request is freed and *request is left untouched.
    auto created = std::make_unique<ACaptureRequest>();
    created->camera = device->camera;
    // The request starts with its template's settings for this camera, and device->camera indexes
    // the configured camera list.
    created->settings = velmora::ndk::template_settings(
        state.settings.cameras[static_cast<std::size_t>(device->camera)], templateId);
    state.handles.add(created.get(), HandleKind::kRequest);
    *request = created.release();
    return ACAMERA_OK;
  });
}

camera_status_t ACameraDevice_createCaptureSession(
    ACameraDevice* device, const ACaptureSessionOutputContainer* outputs,
    const ACameraCaptureSession_stateCallbacks* callbacks, ACameraCaptureSession** session) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const char* call = "ACameraDevice_createCaptureSession";
    if (!check_handle(state, device, HandleKind::kDevice, call) ||
        !check_handle(state, outputs, HandleKind::kOutputContainer, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (callbacks == nullptr || session == nullptr) {
      report_misuse("%s: null %s", call, callbacks == nullptr ? "state callbacks" : "output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (const camera_status_t status = connected_status(*device); status != ACAMERA_OK) {
      return status;
    }
    const velmora::ndk::CameraDescription& camera =
        state.settings.cameras[static_cast<std::size_t>(device->camera)];
    // Every output is checked before anything changes, so a rejected window leaves the device's
    // current session running. An unknown window gives INVALID_PARAMETER, and a format or size the
    // camera does not list gives STREAM_CONFIGURE_FAIL, each with a report.
    for (ANativeWindow* window : outputs->windows) {
      std::int32_t width = 0;
      std::int32_t height = 0;
      std::int32_t format = 0;
      if (velmora_ndk_internal_window_describe(window, &width, &height, &format) != 0) {
        report_misuse("%s: output window %p is no live AImageReader's", call,
                      static_cast<void*>(window));
        return ACAMERA_ERROR_INVALID_PARAMETER;
      }
      if (!supports_output(camera, format, width, height)) {
        report_misuse("%s: camera %s has no output of format 0x%x at %dx%d", call,
                      device->id.c_str(), format, width, height);
        return ACAMERA_ERROR_STREAM_CONFIGURE_FAIL;
      }
    }
    // As on a phone, the device's current session is closed before the new
    // one is made, whether or not that succeeds.
    if (device->session != nullptr) velmora::ndk::close_session_by_device(device->session);
    auto owned = std::make_unique<ACameraCaptureSession>();
    ACameraCaptureSession* created = owned.get();
    created->device = device;
    created->looper = device->looper;
    // The session keeps its own copies of the window list and the callbacks struct, so the
    // application may change or free the container and its callbacks afterwards.
    created->outputs = outputs->windows;
    created->callbacks = *callbacks;
    // Reserving first means the later push_back cannot reallocate and throw after the session has
    // been registered and released, so an allocation failure here or in add leaves no
    // half-registered session.
    device->sessions.reserve(device->sessions.size() + 1);
    state.handles.add(created, HandleKind::kSession);
    owned.release();
    device->session = created;
    device->sessions.push_back(created);
    // onReady gets a copy of the callbacks and is handed to post_session_task rather than called
    // here under the state mutex.
    if (callbacks->onReady != nullptr) {
      const ACameraCaptureSession_stateCallbacks cb = *callbacks;
      velmora::ndk::post_session_task(created, [created, cb] { cb.onReady(cb.context, created); });
    }
    *session = created;
    return ACAMERA_OK;
  });
}
