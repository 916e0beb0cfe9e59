// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A capture request: the settings of one capture and the outputs it fills.
#ifndef VELMORA_NDK_API_CAPTURE_REQUEST_H
#define VELMORA_NDK_API_CAPTURE_REQUEST_H

#include <stdint.h>

#include "NdkCameraError.h"
#include "NdkCameraMetadata.h"
#include "NdkCameraWindowType.h"

#ifdef __cplusplus
extern "C" {
#endif

// An output target stands, inside a request, for one window that the capture is written to.
// ACameraWindowType is an ANativeWindow, such as the one an image reader hands out.
typedef struct ACameraOutputTarget ACameraOutputTarget;
typedef struct ACaptureRequest ACaptureRequest;

// Wraps the window in a new target that is written through output. The target is released with
// ACameraOutputTarget_free.
camera_status_t ACameraOutputTarget_create(ACameraWindowType* window, ACameraOutputTarget** output);
void ACameraOutputTarget_free(ACameraOutputTarget* output);

// Adds one of the windows that this request's capture fills; removeTarget takes it out again.
camera_status_t ACaptureRequest_addTarget(ACaptureRequest* request,
                                          const ACameraOutputTarget* output);
camera_status_t ACaptureRequest_removeTarget(ACaptureRequest* request,
                                             const ACameraOutputTarget* output);

// Reads one tag's values. The entry's type says which member of its data union holds them, and
// count is in elements of that type.
camera_status_t ACaptureRequest_getConstEntry(const ACaptureRequest* request, uint32_t tag,
                                              ACameraMetadata_const_entry* entry);
camera_status_t ACaptureRequest_getAllTags(const ACaptureRequest* request, int32_t* numTags,
                                           const uint32_t** tags);

// A count of 0 with no data removes the tag from the request.
camera_status_t ACaptureRequest_setEntry_u8(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                            const uint8_t* data);
// Each setter takes elements of one metadata type, counted in elements rather than bytes, as in
// ACameraMetadata_entry.
camera_status_t ACaptureRequest_setEntry_i32(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                             const int32_t* data);
camera_status_t ACaptureRequest_setEntry_float(ACaptureRequest* request, uint32_t tag,
                                               uint32_t count, const float* data);
camera_status_t ACaptureRequest_setEntry_i64(ACaptureRequest* request, uint32_t tag, uint32_t count,
                                             const int64_t* data);
camera_status_t ACaptureRequest_setEntry_double(ACaptureRequest* request, uint32_t tag,
                                                uint32_t count, const double* data);
camera_status_t ACaptureRequest_setEntry_rational(ACaptureRequest* request, uint32_t tag,
                                                  uint32_t count,
                                                  const ACameraMetadata_rational* data);

// Frees a request, such as one made by ACameraDevice_createCaptureRequest.
void ACaptureRequest_free(ACaptureRequest* request);

#ifdef __cplusplus
}
#endif

#endif
