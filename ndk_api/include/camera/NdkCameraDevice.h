// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// An open camera device: its requests, its outputs and the session that
// connects them.
#ifndef VELMORA_NDK_API_CAMERA_DEVICE_H
#define VELMORA_NDK_API_CAMERA_DEVICE_H

#include <android/native_window.h>

#include "NdkCameraCaptureSession.h"
#include "NdkCameraError.h"
#include "NdkCaptureRequest.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ACameraDevice ACameraDevice;

// The error passed to ACameraDevice_StateCallbacks.onError.
enum {
  ERROR_CAMERA_IN_USE = 1,
  ERROR_MAX_CAMERAS_IN_USE = 2,
  ERROR_CAMERA_DISABLED = 3,
  ERROR_CAMERA_DEVICE = 4,
  ERROR_CAMERA_SERVICE = 5
};

typedef void (*ACameraDevice_StateCallback)(void* context, ACameraDevice* device);
typedef void (*ACameraDevice_ErrorStateCallback)(void* context, ACameraDevice* device, int error);

// After either callback every call on the device answers
// ACAMERA_ERROR_CAMERA_DISCONNECTED; the application still closes it.
typedef struct ACameraDevice_StateCallbacks {
  void* context;
  ACameraDevice_StateCallback onDisconnected;
  ACameraDevice_ErrorStateCallback onError;
} ACameraDevice_StateCallbacks;

// Stops repeating requests and frees the device; it must not be used again.
camera_status_t ACameraDevice_close(ACameraDevice* device);
const char* ACameraDevice_getId(const ACameraDevice* device);

typedef enum {
  TEMPLATE_PREVIEW = 1,
  TEMPLATE_STILL_CAPTURE = 2,
  TEMPLATE_RECORD = 3,
  TEMPLATE_VIDEO_SNAPSHOT = 4,
  TEMPLATE_ZERO_SHUTTER_LAG = 5,
  TEMPLATE_MANUAL = 6,
} ACameraDevice_request_template;

camera_status_t ACameraDevice_createCaptureRequest(const ACameraDevice* device,
                                                   ACameraDevice_request_template templateId,
                                                   ACaptureRequest** request);

typedef struct ACaptureSessionOutputContainer ACaptureSessionOutputContainer;
typedef struct ACaptureSessionOutput ACaptureSessionOutput;

camera_status_t ACaptureSessionOutputContainer_create(ACaptureSessionOutputContainer** container);
void ACaptureSessionOutputContainer_free(ACaptureSessionOutputContainer* container);
camera_status_t ACaptureSessionOutput_create(ANativeWindow* anw, ACaptureSessionOutput** output);
void ACaptureSessionOutput_free(ACaptureSessionOutput* output);
camera_status_t ACaptureSessionOutputContainer_add(ACaptureSessionOutputContainer* container,
                                                   const ACaptureSessionOutput* output);
camera_status_t ACaptureSessionOutputContainer_remove(ACaptureSessionOutputContainer* container,
                                                      const ACaptureSessionOutput* output);

// A new session closes the device's previous one (its onClosed is called),
// but the application must still call ACameraCaptureSession_close on it.
camera_status_t ACameraDevice_createCaptureSession(
    ACameraDevice* device, const ACaptureSessionOutputContainer* outputs,
    const ACameraCaptureSession_stateCallbacks* callbacks, ACameraCaptureSession** session);

#ifdef __cplusplus
}
#endif

#endif
