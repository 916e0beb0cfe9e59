// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// ACameraManager_* and ACameraMetadata_* of the stand-in.
#include <camera/NdkCameraManager.h>
#include <camera/NdkCameraMetadata.h>

#include "ndk_camera/camera_device.h"
#include "ndk_camera/camera_metadata.h"
#include "ndk_camera/capture_objects.h"
#include "ndk_camera/misuse.h"
#include "ndk_camera/out_of_memory.h"

using velmora::ndk::camera_state;
using velmora::ndk::CameraState;
using velmora::ndk::check_handle;
using velmora::ndk::HandleKind;
using velmora::ndk::Lock;
using velmora::ndk::report_misuse;

// Null when memory runs out, as for any object the NDK cannot make.
ACameraManager* ACameraManager_create(void) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  try {
    // If registration throws, the unique_ptr frees the manager and the caller gets null.
    auto manager = std::make_unique<ACameraManager>();
    state.handles.add(manager.get(), HandleKind::kManager);
    return manager.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ACameraManager_delete(ACameraManager* manager) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Null is ignored without a misuse report. A non-null unknown pointer is reported by
  // check_handle.
  if (manager == nullptr) return;
  if (!check_handle(state, manager, HandleKind::kManager, "ACameraManager_delete")) return;
  // The handle is unregistered before the delete, so a repeated delete of the same pointer fails
  // check_handle rather than freeing twice.
  state.handles.remove(manager);
  delete manager;
}

camera_status_t ACameraManager_getCameraIdList(ACameraManager* manager,
                                               ACameraIdList** cameraIdList) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!check_handle(state, manager, HandleKind::kManager, "ACameraManager_getCameraIdList")) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (cameraIdList == nullptr) {
      report_misuse("ACameraManager_getCameraIdList: null output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // OwnedIdList keeps the strings, their C pointers and the NDK list struct together. The list
    // handed out therefore lives as long as this entry of id_lists.
    auto owned = std::make_unique<velmora::ndk::OwnedIdList>();
    // Ids come from camera_id for indexes 0 to cameras.size() - 1. With two cameras, that is
    // camera_id(0) and camera_id(1).
    for (std::size_t i = 0; i < state.cameras.size(); ++i) {
      owned->ids.push_back(velmora::ndk::camera_id(static_cast<int>(i)));
    }
    // The C pointers are taken only once ids has stopped growing, so no later push_back can move
    // the strings under them.
    for (const std::string& id : owned->ids) owned->pointers.push_back(id.c_str());
    owned->list.numCameras = static_cast<int>(owned->ids.size());
    owned->list.cameraIds = owned->pointers.data();
    ACameraIdList* list = &owned->list;
    // The map is keyed by the address handed to the application. Moving the unique_ptr does not
    // move the list, so that address stays valid.
    state.id_lists.emplace(list, std::move(owned));
    try {
      state.handles.add(list, HandleKind::kIdList);
    } catch (const std::bad_alloc&) {
      // If registration fails, erasing the map entry frees the whole list before the exception
      // reaches camera_call.
      state.id_lists.erase(list);
      throw;
    }
    *cameraIdList = list;
    return ACAMERA_OK;
  });
}

void ACameraManager_deleteCameraIdList(ACameraIdList* cameraIdList) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Null is ignored without a report, as in ACameraManager_delete.
  if (cameraIdList == nullptr) return;
  if (!check_handle(state, cameraIdList, HandleKind::kIdList,
                    "ACameraManager_deleteCameraIdList")) {
    return;
  }
  state.handles.remove(cameraIdList);
  // Erasing the map entry frees the strings and pointers, so cameraIds must not be read after this
  // call.
  state.id_lists.erase(cameraIdList);
}

camera_status_t ACameraManager_getCameraCharacteristics(ACameraManager* manager,
                                                        const char* cameraId,
                                                        ACameraMetadata** characteristics) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const char* call = "ACameraManager_getCameraCharacteristics";
    if (!check_handle(state, manager, HandleKind::kManager, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (cameraId == nullptr || characteristics == nullptr) {
      report_misuse("%s: null %s", call, cameraId == nullptr ? "camera id" : "output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // Returns a negative number for an id that names no camera.
    const int camera = velmora::ndk::camera_index(state, cameraId);
    if (camera < 0) {
      report_misuse("%s: no camera \"%s\"", call, cameraId);
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // Each call builds a fresh metadata object from the camera's settings. It is registered as
    // kMetadata so that ACameraMetadata_free accepts it, and the unique_ptr frees it if
    // registration throws.
    auto metadata = std::make_unique<ACameraMetadata>(
        velmora::ndk::characteristics(state.settings.cameras[static_cast<std::size_t>(camera)]));
    state.handles.add(metadata.get(), HandleKind::kMetadata);
    *characteristics = metadata.release();
    return ACAMERA_OK;
  });
}

camera_status_t ACameraManager_openCamera(ACameraManager* manager, const char* cameraId,
                                          ACameraDevice_StateCallbacks* callback,
                                          ACameraDevice** device) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    Lock lock(state.mutex);
    const char* call = "ACameraManager_openCamera";
    if (!check_handle(state, manager, HandleKind::kManager, call)) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (cameraId == nullptr || callback == nullptr || device == nullptr) {
      report_misuse("%s: null %s", call,
                    cameraId == nullptr   ? "camera id"
                    : callback == nullptr ? "state callbacks"
                                          : "output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    const int camera = velmora::ndk::camera_index(state, cameraId);
    if (camera < 0) {
      report_misuse("%s: no camera \"%s\"", call, cameraId);
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    const velmora::ndk::CameraFaults& faults =
        state.settings.faults[static_cast<std::size_t>(camera)];
    // Faults are tested in a fixed order. A camera set both disabled and in use returns
    // CAMERA_DISABLED.
    if (faults.permission_denied) return ACAMERA_ERROR_PERMISSION_DENIED;
    if (faults.disabled) return ACAMERA_ERROR_CAMERA_DISABLED;
    if (faults.in_use) return ACAMERA_ERROR_CAMERA_IN_USE;
    if (ACameraDevice* earlier = state.cameras[static_cast<std::size_t>(camera)].device) {
      // The camera service gives the camera to the newest client of the
      // same process and disconnects the earlier one.
      report_misuse(
          "%s: camera %s opened again while it is open; the earlier device is "
          "disconnected",
          call, cameraId);
      // An earlier device that is already disconnected is not disconnected a second time. The new
      // device is opened either way.
      if (!earlier->disconnected) velmora::ndk::disconnect_device(earlier, 0);
    }
    *device = velmora::ndk::open_device(camera, *callback);
    return ACAMERA_OK;
  });
}

camera_status_t ACameraMetadata_getConstEntry(const ACameraMetadata* metadata, uint32_t tag,
                                              ACameraMetadata_const_entry* entry) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Both the kMetadata and the kCallbackMetadata handle kinds are readable here.
    if (!velmora::ndk::check_readable(state, metadata, HandleKind::kMetadata,
                                      HandleKind::kCallbackMetadata,
                                      "ACameraMetadata_getConstEntry")) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (entry == nullptr) {
      report_misuse("ACameraMetadata_getConstEntry: null output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    // An absent tag is a normal result, reported as METADATA_NOT_FOUND rather than as misuse.
    return velmora::ndk::get_entry(*metadata, tag, entry) ? ACAMERA_OK
                                                          : ACAMERA_ERROR_METADATA_NOT_FOUND;
  });
}

camera_status_t ACameraMetadata_getAllTags(const ACameraMetadata* metadata, int32_t* numEntries,
                                           const uint32_t** tags) {
  return velmora::ndk::camera_call([&]() -> camera_status_t {
    CameraState& state = camera_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!velmora::ndk::check_readable(state, metadata, HandleKind::kMetadata,
                                      HandleKind::kCallbackMetadata,
                                      "ACameraMetadata_getAllTags")) {
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    if (numEntries == nullptr || tags == nullptr) {
      report_misuse("ACameraMetadata_getAllTags: null output");
      return ACAMERA_ERROR_INVALID_PARAMETER;
    }
    *numEntries = static_cast<int32_t>(metadata->tag_list.size());
    *tags = metadata->tag_list.data();
    return ACAMERA_OK;
  });
}

ACameraMetadata* ACameraMetadata_copy(const ACameraMetadata* src) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!velmora::ndk::check_readable(state, src, HandleKind::kMetadata,
                                    HandleKind::kCallbackMetadata, "ACameraMetadata_copy")) {
    return nullptr;
  }
  // The copy is always registered as kMetadata, even when the source is callback metadata. The
  // caller owns it and frees it with ACameraMetadata_free.
  auto* copy = new ACameraMetadata(*src);
  state.handles.add(copy, HandleKind::kMetadata);
  return copy;
}

void ACameraMetadata_free(ACameraMetadata* metadata) {
  CameraState& state = camera_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Null is ignored without a report. Anything else is removed and deleted only if check_owned
  // passes.
  if (metadata == nullptr) return;
  if (!velmora::ndk::check_owned(state, metadata, HandleKind::kMetadata,
                                 HandleKind::kCallbackMetadata, "ACameraMetadata_free")) {
    return;
  }
  state.handles.remove(metadata);
  delete metadata;
}
