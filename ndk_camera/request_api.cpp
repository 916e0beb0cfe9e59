// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// ACaptureRequest_*, ACameraOutputTarget_*, ACaptureSessionOutput_* and
// ACaptureSessionOutputContainer_* of the stand-in.
#include <camera/NdkCameraDevice.h>
#include <camera/NdkCaptureRequest.h>

#include <algorithm>

#include "ndk_camera/camera_metadata.h"
#include "ndk_camera/camera_state.h"
#include "ndk_camera/capture_objects.h"
#include "ndk_camera/misuse.h"
#include "ndk_camera/out_of_memory.h"

using velmora::ndk::camera_state;
using velmora::ndk::CameraState;
using velmora::ndk::check_handle;
using velmora::ndk::HandleKind;
using velmora::ndk::report_misuse;

namespace {

// Names a metadata type for misuse messages by indexing with the ACAMERA_TYPE_* value, so the
// array keeps that enum's order; any value from ACAMERA_NUM_TYPES up reads "?".
const char* type_name(std::uint8_t type) {
  static const char* const names[] = {"byte", "int32", "float", "int64", "double", "rational"};
  return type < ACAMERA_NUM_TYPES ? names[type] : "?";
}

// Shared body of the six ACaptureRequest_setEntry_* calls. It checks, in order, that the request
// is a live application or callback request, that values are given when count is nonzero, that the
// tag may be set in a request, and that the tag holds the caller's type. Only then does it write
// anything. For example, setEntry_i32 on a byte tag reports "holds byte values, not int32" and
// leaves the settings unchanged.
template <typename T>
camera_status_t set_request_entry(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                  const T* data, std::uint8_t type, const char* call) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!velmora::ndk::check_readable(state, request, HandleKind::kRequest,
                                      HandleKind::kCallbackRequest, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // A count of 0 with a null pointer passes this check and reaches set_entry with no values.
    if (count > 0 && data == nullptr) {
      report_misuse("%s: %u values at a null pointer", call, count);
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // A tag that tag_info does not know and a tag it marks as not settable in a request get the
    // same report and answer.
    const velmora::ndk::TagInfo* info = velmora::ndk::tag_info(tag);
    if (info == nullptr || !info->request) {
      report_misuse("%s: tag 0x%x cannot be set in a capture request", call, tag);
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (info->type != type) {
      report_misuse("%s: tag 0x%x holds %s values, not %s", call, tag, type_name(info->type),
                    type_name(type));
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // Reached only after every check has passed, so a rejected call leaves the request's settings
    // as they were. A bad_alloc thrown from here becomes ACAMERA_ERROR_NOT_ENOUGH_MEMORY through
    // camera_call.
    velmora::ndk::set_entry(request->settings, tag, type, count, data);
    return ACAMERA_OK;
  });
}

// Creates a plain object holding one window, for a target or an output.
template <typename Object>
camera_status_t create_window_object(ANativeWindow* window, Object** out, HandleKind kind,
                                     const char* call) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // When both pointers are null, the report names the window.
    if (window == nullptr || out == nullptr) {
      report_misuse("%s: null %s", call, window == nullptr ? "window" : "output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // The unique_ptr owns the new object until its handle is registered, so if add throws
    // bad_alloc the object is freed and *out is left untouched.
    auto object = std::make_unique<Object>(Object{window});
    state.handles.add(object.get(), kind);
    *out = object.release();
    return ACAMERA_OK;
  });
}

// Shared body of the target, output and container free calls. A null pointer returns without a
// report. A pointer that is not a live handle of this kind is reported by check_handle and is not
// deleted. The handle is removed before the delete, so the table never holds a freed pointer.
template <typename Object>
void free_object(Object* object, HandleKind kind, const char* call) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (object == nullptr) return;
  if (!check_handle(state, object, kind, call)) return;
  state.handles.remove(object);
  delete object;
}

}  // namespace

camera_status_t ACameraOutputTarget_create(ACameraWindowType* window,
                                           ACameraOutputTarget** output) {
  return create_window_object(window, output, HandleKind::kOutputTarget,
                              "ACameraOutputTarget_create");
}

void ACameraOutputTarget_free(ACameraOutputTarget* output) {
  free_object(output, HandleKind::kOutputTarget, "ACameraOutputTarget_free");
}

camera_status_t ACaptureSessionOutput_create(ANativeWindow* anw, ACaptureSessionOutput** output) {
  return create_window_object(anw, output, HandleKind::kSessionOutput,
                              "ACaptureSessionOutput_create");
}

void ACaptureSessionOutput_free(ACaptureSessionOutput* output) {
  free_object(output, HandleKind::kSessionOutput, "ACaptureSessionOutput_free");
}

// Follows the same pattern as create_window_object, registering a default-constructed container
// before handing it out.
camera_status_t ACaptureSessionOutputContainer_create(ACaptureSessionOutputContainer** container) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (container == nullptr) {
      report_misuse("ACaptureSessionOutputContainer_create: null output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // If make_unique or add throws, the unique_ptr frees the container and *container is not
    // written.
    auto created = std::make_unique<ACaptureSessionOutputContainer>();
    state.handles.add(created.get(), HandleKind::kOutputContainer);
    *container = created.release();
    return ACAMERA_OK;
  });
}

void ACaptureSessionOutputContainer_free(ACaptureSessionOutputContainer* container) {
  free_object(container, HandleKind::kOutputContainer, "ACaptureSessionOutputContainer_free");
}

namespace {

// Shared body of container add and remove. Both handles are checked under the lock before change
// runs on the container's window list. Only the output's window pointer is stored, so freeing the
// output later leaves the window in the container.
template <typename Change>
camera_status_t change_container(ACaptureSessionOutputContainer* container,
                                 const ACaptureSessionOutput* output, const char* call,
                                 Change change) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!check_handle(state, container, HandleKind::kOutputContainer, call) ||
        !check_handle(state, output, HandleKind::kSessionOutput, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    change(container->windows, output->window);
    return ACAMERA_OK;
  });
}

// Shared body of addTarget and removeTarget. check_readable accepts both application requests and
// requests handed to callbacks, so either kind can have its targets changed. As with containers,
// only the target's window pointer is kept.
template <typename Change>
camera_status_t change_targets(ACaptureRequest* request, const ACameraOutputTarget* output,
                               const char* call, Change change) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!velmora::ndk::check_readable(state, request, HandleKind::kRequest,
                                      HandleKind::kCallbackRequest, call) ||
        !check_handle(state, output, HandleKind::kOutputTarget, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    change(request->targets, output->window);
    return ACAMERA_OK;
  });
}

// Adding a window twice keeps one, as the NDK's sets do.
void add_window(std::vector<ANativeWindow*>& windows, ANativeWindow* window) {
  // A linear search keeps the list free of duplicates and in first-added order; for example,
  // adding W to [A, W] leaves [A, W].
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
    windows.push_back(window);
  }
}

void remove_window(std::vector<ANativeWindow*>& windows, ANativeWindow* window) {
  // Erase-remove drops every copy of the window. Removing a window that is not present changes
  // nothing and still answers ACAMERA_OK.
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

}  // namespace

camera_status_t ACaptureSessionOutputContainer_add(ACaptureSessionOutputContainer* container,
                                                   const ACaptureSessionOutput* output) {
  return change_container(container, output, "ACaptureSessionOutputContainer_add", add_window);
}

camera_status_t ACaptureSessionOutputContainer_remove(ACaptureSessionOutputContainer* container,
                                                      const ACaptureSessionOutput* output) {
  return change_container(container, output, "ACaptureSessionOutputContainer_remove",
                          remove_window);
}

camera_status_t ACaptureRequest_addTarget(ACaptureRequest* request,
                                          const ACameraOutputTarget* output) {
  return change_targets(request, output, "ACaptureRequest_addTarget", add_window);
}

camera_status_t ACaptureRequest_removeTarget(ACaptureRequest* request,
                                             const ACameraOutputTarget* output) {
  return change_targets(request, output, "ACaptureRequest_removeTarget", remove_window);
}

// Runs without camera_call. A tag absent from the settings answers
// ACAMERA_ERROR_METADATA_NOT_FOUND, distinct from the invalid-parameter answer for a bad request
// or a null entry.
camera_status_t ACaptureRequest_getConstEntry(const ACaptureRequest* request, uint32_t tag,
                                              ACameraMetadata_const_entry* entry) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!velmora::ndk::check_readable(state, request, HandleKind::kRequest,
                                    HandleKind::kCallbackRequest,
                                    "ACaptureRequest_getConstEntry")) {
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  if (entry == nullptr) {
    report_misuse("ACaptureRequest_getConstEntry: null output");
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  return velmora::ndk::get_entry(request->settings, tag, entry) ? ACAMERA_OK
                                                                : ACAMERA_ERROR_METADATA_NOT_FOUND;
}

camera_status_t ACaptureRequest_getAllTags(const ACaptureRequest* request, int32_t* numTags,
                                           const uint32_t** tags) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!velmora::ndk::check_readable(state, request, HandleKind::kRequest,
                                    HandleKind::kCallbackRequest, "ACaptureRequest_getAllTags")) {
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  if (numTags == nullptr || tags == nullptr) {
    report_misuse("ACaptureRequest_getAllTags: null output");
    return ACAMERA_ERROR_INVALID_PARAMETER;
  }
  *numTags = static_cast<int32_t>(request->settings.tag_list.size());
  *tags = request->settings.tag_list.data();
  // The array stored in *tags points into request->settings.tag_list itself, not a copy. It holds
  // only while that vector is unchanged and the request is alive.
  return ACAMERA_OK;
}

// Each of the six typed setters passes the ACAMERA_TYPE_* value that matches its pointer type, so
// set_request_entry can compare it with the tag's declared type.
camera_status_t ACaptureRequest_setEntry_u8(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                            const uint8_t* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_BYTE,
                           "ACaptureRequest_setEntry_u8");
}

camera_status_t ACaptureRequest_setEntry_i32(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                             const int32_t* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_INT32,
                           "ACaptureRequest_setEntry_i32");
}

camera_status_t ACaptureRequest_setEntry_float(ACaptureRequest* request, uint32_t tag,
                                               uint32_t count, const float* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_FLOAT,
                           "ACaptureRequest_setEntry_float");
}

camera_status_t ACaptureRequest_setEntry_i64(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                             const int64_t* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_INT64,
                           "ACaptureRequest_setEntry_i64");
}

camera_status_t ACaptureRequest_setEntry_double(ACaptureRequest* request, uint32_t tag,
                                                uint32_t count, const double* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_DOUBLE,
                           "ACaptureRequest_setEntry_double");
}

camera_status_t ACaptureRequest_setEntry_rational(ACaptureRequest* request, uint32_t tag,
                                                  uint32_t count,
                                                  const ACameraMetadata_rational* data) {
  return set_request_entry(request, tag, count, data, ACAMERA_TYPE_RATIONAL,
                           "ACaptureRequest_setEntry_rational");
}

// Null returns without a report. The request is checked with check_owned rather than
// check_readable, and its handle is removed before the delete.
void ACaptureRequest_free(ACaptureRequest* request) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (request == nullptr) return;
  if (!velmora::ndk::check_owned(state, request, HandleKind::kRequest, HandleKind::kCallbackRequest,
                                 "ACaptureRequest_free")) {
    return;
  }
  state.handles.remove(request);
  delete request;
}
