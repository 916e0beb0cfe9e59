// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
/* Our NDK declarations are C as much as C++, as the NDK's are: every header
 * compiled here as strict C11, the standard the NDK's headers are written to. */
#include <camera/NdkCameraCaptureSession.h>
#include <camera/NdkCameraDevice.h>
#include <camera/NdkCameraError.h>
#include <camera/NdkCameraManager.h>
#include <camera/NdkCameraMetadata.h>
#include <camera/NdkCameraMetadataTags.h>
#include <camera/NdkCameraWindowType.h>
#include <camera/NdkCaptureRequest.h>
#include <media/NdkImage.h>
#include <media/NdkImageReader.h>
#include <media/NdkMediaError.h>
