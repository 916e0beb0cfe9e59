// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A capture session: the set of outputs a device fills, the requests
// submitted to it and the callbacks that report on them.
#ifndef VELMORA_NDK_API_CAMERA_CAPTURE_SESSION_H
#define VELMORA_NDK_API_CAMERA_CAPTURE_SESSION_H

#include <stdbool.h>
#include <stdint.h>

#include "NdkCameraError.h"
#include "NdkCameraMetadata.h"
#include "NdkCameraWindowType.h"
#include "NdkCaptureRequest.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ACameraCaptureSession ACameraCaptureSession;

typedef void (*ACameraCaptureSession_stateCallback)(void* context, ACameraCaptureSession* session);

// onClosed: the session is gone and must not be touched again; onReady: no
// request is left to process; onActive: requests are being processed.
typedef struct ACameraCaptureSession_stateCallbacks {
  void* context;
  ACameraCaptureSession_stateCallback onClosed;
  ACameraCaptureSession_stateCallback onReady;
  ACameraCaptureSession_stateCallback onActive;
} ACameraCaptureSession_stateCallbacks;

enum { CAPTURE_FAILURE_REASON_FLUSHED = 0, CAPTURE_FAILURE_REASON_ERROR };

typedef struct ACameraCaptureFailure {
  int64_t frameNumber;
  int reason;
  int sequenceId;
  bool wasImageCaptured;
} ACameraCaptureFailure;

// The request handed to a capture callback is the session's own copy of what
// the application submitted, freed when the callback returns.
typedef void (*ACameraCaptureSession_captureCallback_start)(void* context,
                                                            ACameraCaptureSession* session,
                                                            const ACaptureRequest* request,
                                                            int64_t timestamp);
typedef void (*ACameraCaptureSession_captureCallback_result)(void* context,
                                                             ACameraCaptureSession* session,
                                                             ACaptureRequest* request,
                                                             const ACameraMetadata* result);
typedef void (*ACameraCaptureSession_captureCallback_failed)(void* context,
                                                             ACameraCaptureSession* session,
                                                             ACaptureRequest* request,
                                                             ACameraCaptureFailure* failure);
typedef void (*ACameraCaptureSession_captureCallback_sequenceEnd)(void* context,
                                                                  ACameraCaptureSession* session,
                                                                  int sequenceId,
                                                                  int64_t frameNumber);
typedef void (*ACameraCaptureSession_captureCallback_sequenceAbort)(void* context,
                                                                    ACameraCaptureSession* session,
                                                                    int sequenceId);
typedef void (*ACameraCaptureSession_captureCallback_bufferLost)(void* context,
                                                                 ACameraCaptureSession* session,
                                                                 ACaptureRequest* request,
                                                                 ACameraWindowType* window,
                                                                 int64_t frameNumber);

typedef struct ACameraCaptureSession_captureCallbacks {
  void* context;
  ACameraCaptureSession_captureCallback_start onCaptureStarted;
  ACameraCaptureSession_captureCallback_result onCaptureProgressed;
  ACameraCaptureSession_captureCallback_result onCaptureCompleted;
  ACameraCaptureSession_captureCallback_failed onCaptureFailed;
  ACameraCaptureSession_captureCallback_sequenceEnd onCaptureSequenceCompleted;
  ACameraCaptureSession_captureCallback_sequenceAbort onCaptureSequenceAborted;
  ACameraCaptureSession_captureCallback_bufferLost onCaptureBufferLost;
} ACameraCaptureSession_captureCallbacks;

enum { CAPTURE_SEQUENCE_ID_NONE = -1 };

// Closing twice is harmless; onClosed follows once in-flight captures end.
void ACameraCaptureSession_close(ACameraCaptureSession* session);

typedef struct ACameraDevice ACameraDevice;

camera_status_t ACameraCaptureSession_getDevice(ACameraCaptureSession* session,
                                                ACameraDevice** device);

// The requests' settings are copied when they are submitted: changing a
// request afterwards changes nothing until it is submitted again.
camera_status_t ACameraCaptureSession_capture(ACameraCaptureSession* session,
                                              ACameraCaptureSession_captureCallbacks* callbacks,
                                              int numRequests, ACaptureRequest** requests,
                                              int* captureSequenceId);
camera_status_t ACameraCaptureSession_setRepeatingRequest(
    ACameraCaptureSession* session, ACameraCaptureSession_captureCallbacks* callbacks,
    int numRequests, ACaptureRequest** requests, int* captureSequenceId);
camera_status_t ACameraCaptureSession_stopRepeating(ACameraCaptureSession* session);
camera_status_t ACameraCaptureSession_abortCaptures(ACameraCaptureSession* session);

#ifdef __cplusplus
}
#endif

#endif
