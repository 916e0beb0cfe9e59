// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The entry point of the NDK camera: lists the cameras, reads their
// characteristics and opens them.
#ifndef VELMORA_NDK_API_CAMERA_MANAGER_H
#define VELMORA_NDK_API_CAMERA_MANAGER_H

#include "NdkCameraDevice.h"
#include "NdkCameraError.h"
#include "NdkCameraMetadata.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ACameraManager ACameraManager;

ACameraManager* ACameraManager_create(void);
void ACameraManager_delete(ACameraManager* manager);

typedef struct ACameraIdList {
  int numCameras;
  const char** cameraIds;
} ACameraIdList;

// The list is allocated for the caller, who frees it with
// ACameraManager_deleteCameraIdList.
camera_status_t ACameraManager_getCameraIdList(ACameraManager* manager,
                                               ACameraIdList** cameraIdList);
void ACameraManager_deleteCameraIdList(ACameraIdList* cameraIdList);

// The characteristics are the caller's, freed with ACameraMetadata_free.
camera_status_t ACameraManager_getCameraCharacteristics(ACameraManager* manager,
                                                        const char* cameraId,
                                                        ACameraMetadata** characteristics);

camera_status_t ACameraManager_openCamera(ACameraManager* manager, const char* cameraId,
                                          ACameraDevice_StateCallbacks* callback,
                                          ACameraDevice** device);

#ifdef __cplusplus
}
#endif

#endif
