# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# velmora::ndk_camera: the NDK camera and media libraries the capture on the
# NDK camera links, libcamera2ndk.so and libmediandk.so.  On Android the
# NDK's own (API 24 and later), with the NDK's headers.  On the desktop the
# stand-in built from ndk_camera/ under the same sonames, with our own
# declarations of the NDK's headers (ndk_api/): the extension reaches it
# through nothing but those sonames and the NDK's API.
if(NOT VELMORA_NDK_CAMERA)
  return()
endif()
add_library(velmora::ndk_camera INTERFACE IMPORTED)
if(ANDROID)
  find_library(VELMORA_CAMERA2NDK_LIBRARY camera2ndk REQUIRED)
  find_library(VELMORA_MEDIANDK_LIBRARY mediandk REQUIRED)
  target_link_libraries(velmora::ndk_camera INTERFACE
    ${VELMORA_CAMERA2NDK_LIBRARY} ${VELMORA_MEDIANDK_LIBRARY})
else()
  target_link_libraries(velmora::ndk_camera INTERFACE
    velmora_ndk_api velmora_ndk_camera2 velmora_ndk_media)
endif()
