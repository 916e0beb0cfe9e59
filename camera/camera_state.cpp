// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/camera_state.h"

// Constructed in this order when the library loads and destroyed in reverse
// (frame buffer first) when it unloads.
velmora::camera::Capture mCamera;
cv::Mat mCameraBitmapdata;

bool mCamIsRunning = false;
bool mRotation = false;
bool mDebugModel = false;
int32_t mFlip = 0;
double mCameraWidth = 0.0;
double mCameraHeight = 0.0;
