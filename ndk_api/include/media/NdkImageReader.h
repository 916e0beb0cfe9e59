// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// An image reader: a queue of at most maxImages images that a camera writes
// into through the reader's window.
#ifndef VELMORA_NDK_API_MEDIA_IMAGE_READER_H
#define VELMORA_NDK_API_MEDIA_IMAGE_READER_H

#include <stdint.h>

#include <android/native_window.h>

#include "NdkImage.h"
#include "NdkMediaError.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AImageReader AImageReader;

media_status_t AImageReader_new(int32_t width, int32_t height, int32_t format, int32_t maxImages,
                                AImageReader** reader);
void AImageReader_delete(AImageReader* reader);

// The window is the reader's; it lives as long as the reader.
media_status_t AImageReader_getWindow(AImageReader* reader, ANativeWindow** window);

media_status_t AImageReader_getWidth(const AImageReader* reader, int32_t* width);
media_status_t AImageReader_getHeight(const AImageReader* reader, int32_t* height);
media_status_t AImageReader_getFormat(const AImageReader* reader, int32_t* format);
media_status_t AImageReader_getMaxImages(const AImageReader* reader, int32_t* maxImages);

media_status_t AImageReader_acquireNextImage(AImageReader* reader, AImage** image);
// Drops every older image it finds queued and hands out the newest.
media_status_t AImageReader_acquireLatestImage(AImageReader* reader, AImage** image);

typedef void (*AImageReader_ImageCallback)(void* context, AImageReader* reader);

// onImageAvailable runs on a thread of the reader's own.
typedef struct AImageReader_ImageListener {
  void* context;
  AImageReader_ImageCallback onImageAvailable;
} AImageReader_ImageListener;

// A null listener removes the current one.
media_status_t AImageReader_setImageListener(AImageReader* reader,
                                             AImageReader_ImageListener* listener);

#ifdef __cplusplus
}
#endif

#endif
