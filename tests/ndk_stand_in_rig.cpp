// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tests/ndk_stand_in_rig.h"

#include <camera/NdkCameraMetadataTags.h>

namespace velmora::test {
namespace {

// Every callback is registered with the rig itself as its context (see the constructor), so this
// cast recovers the rig whose log the event belongs to.
CallbackLog& log_of(void* context) { return static_cast<StandInRig*>(context)->log; }

void on_disconnected(void* context, ACameraDevice*) { log_of(context).add("disconnected"); }
void on_error(void* context, ACameraDevice*, int error) { log_of(context).add("error", error); }

// The on_closed hook runs before "closed" is logged, so anything waiting for "closed", such as
// release(), resumes only after the hook has returned.
void on_session_closed(void* context, ACameraCaptureSession*) {
  auto* rig = static_cast<StandInRig*>(context);
  if (rig->on_closed) rig->on_closed();
  rig->log.add("closed");
}
void on_ready(void* context, ACameraCaptureSession*) { log_of(context).add("ready"); }
void on_active(void* context, ACameraCaptureSession*) { log_of(context).add("active"); }

void on_started(void* context, ACameraCaptureSession*, const ACaptureRequest*, int64_t) {
  log_of(context).add("started");
}
void on_completed(void* context, ACameraCaptureSession*, ACaptureRequest*,
                  const ACameraMetadata* result) {
  // If the result carries no AWB mode, the entry is logged as -1. A u8 mode is 0 to 255, so -1
  // never collides with a real mode.
  ACameraMetadata_const_entry awb{};
  const bool has_awb =
      ACameraMetadata_getConstEntry(result, ACAMERA_CONTROL_AWB_MODE, &awb) == ACAMERA_OK;
  log_of(context).add("completed", has_awb ? awb.data.u8[0] : -1);
}
void on_failed(void* context, ACameraCaptureSession*, ACaptureRequest*,
               ACameraCaptureFailure* failure) {
  // Logs the failure's reason code as the entry's value.
  log_of(context).add("failed", failure->reason);
}
// Logs the sequence's last frame number; the sequence id is dropped.
void on_sequence_completed(void* context, ACameraCaptureSession*, int, int64_t frame) {
  log_of(context).add("sequence completed", frame);
}
// Here the sequence id is the logged value, since no frame number is given.
void on_sequence_aborted(void* context, ACameraCaptureSession*, int id) {
  log_of(context).add("sequence aborted", id);
}
void on_buffer_lost(void* context, ACameraCaptureSession*, ACaptureRequest*, ANativeWindow*,
                    int64_t frame) {
  log_of(context).add("buffer lost", frame);
}
// Only records that an image became available; no image is taken from the reader.
void on_image(void* context, AImageReader*) { log_of(context).add("image"); }

}  // namespace

// Each callback struct carries `this` as its context. Copying is deleted, so no second rig shares
// these pointers.
StandInRig::StandInRig() {
  device_callbacks = {this, on_disconnected, on_error};
  session_callbacks = {this, on_session_closed, on_ready, on_active};
  // The initialiser is positional: context, started, progressed, completed, failed, sequence
  // completed, sequence aborted, buffer lost. on_completed fills both the progressed and completed
  // slots, and the next line clears the progressed one.
  capture_callbacks = {this,
                       on_started,
                       on_completed,
                       on_completed,
                       on_failed,
                       on_sequence_completed,
                       on_sequence_aborted,
                       on_buffer_lost};
  // onCaptureProgressed is not logged as completed twice.
  capture_callbacks.onCaptureProgressed = nullptr;
  image_listener = {this, on_image};
}

// release() nulls every pointer it frees, so an earlier explicit release() leaves nothing for the
// destructor to free twice.
StandInRig::~StandInRig() { release(); }

// Objects are created in dependency order: manager, device, reader and its window, output,
// container, session, request, target. Any early return leaves whatever was made in the fields for
// release() to free.
camera_status_t StandInRig::open(const char* camera_id, int width, int height, int max_images) {
  manager = ACameraManager_create();
  camera_status_t status =
      ACameraManager_openCamera(manager, camera_id, &device_callbacks, &device);
  if (status != ACAMERA_OK) return status;
  if (AImageReader_new(width, height, AIMAGE_FORMAT_YUV_420_888, max_images, &reader) !=
          AMEDIA_OK ||
      AImageReader_setImageListener(reader, &image_listener) != AMEDIA_OK ||
      AImageReader_getWindow(reader, &window) != AMEDIA_OK) {
    // The reader calls return media_status_t rather than camera_status_t, so every reader failure
    // is reported as ACAMERA_ERROR_UNKNOWN.
    return ACAMERA_ERROR_UNKNOWN;
  }
  // Each step assigns `status` before it is compared, and `||` stops at the first failure, so the
  // returned status is that step's.
  if ((status = ACaptureSessionOutput_create(window, &output)) != ACAMERA_OK ||
      (status = ACaptureSessionOutputContainer_create(&container)) != ACAMERA_OK ||
      (status = ACaptureSessionOutputContainer_add(container, output)) != ACAMERA_OK ||
      (status = ACameraDevice_createCaptureSession(device, container, &session_callbacks,
                                                   &session)) != ACAMERA_OK ||
      (status = ACameraDevice_createCaptureRequest(device, TEMPLATE_PREVIEW, &request)) !=
          ACAMERA_OK ||
      (status = ACameraOutputTarget_create(window, &target)) != ACAMERA_OK ||
      (status = ACaptureRequest_addTarget(request, target)) != ACAMERA_OK) {
    return status;
  }
  return ACAMERA_OK;
}

// Submits the one request from open() as a repeating request, with the capture callbacks and no
// sequence id out. It needs a session from a successful open().
camera_status_t StandInRig::start_repeating() {
  return ACameraCaptureSession_setRepeatingRequest(session, &capture_callbacks, 1, &request,
                                                   nullptr);
}

// The session is stopped and closed, and its "closed" event awaited (20 seconds by default),
// before the device is closed. Then the request, target, container, output, reader and manager are
// freed. The window is never freed here; it comes from the reader.
void StandInRig::release() {
  if (session != nullptr) {
    ACameraCaptureSession_stopRepeating(session);
    ACameraCaptureSession_close(session);
    log.wait_for("closed");
    session = nullptr;
  }
  if (device != nullptr) ACameraDevice_close(device);
  device = nullptr;
  if (request != nullptr) ACaptureRequest_free(request);
  request = nullptr;
  if (target != nullptr) ACameraOutputTarget_free(target);
  target = nullptr;
  if (container != nullptr) ACaptureSessionOutputContainer_free(container);
  container = nullptr;
  if (output != nullptr) ACaptureSessionOutput_free(output);
  output = nullptr;
  // The reader is deleted only after the output and target that were built on its window.
  if (reader != nullptr) AImageReader_delete(reader);
  reader = nullptr;
  if (manager != nullptr) ACameraManager_delete(manager);
  manager = nullptr;
}

}  // namespace velmora::test
