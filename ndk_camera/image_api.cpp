// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// AImage_* of the stand-in.
#include <media/NdkImage.h>

#include <mutex>

#include "ndk_camera/image.h"
#include "ndk_camera/image_reader.h"
#include "ndk_camera/media_state.h"
#include "ndk_camera/misuse.h"

using velmora::ndk::media_state;
using velmora::ndk::MediaState;
using velmora::ndk::report_misuse;

namespace {

// AMEDIA_OK if `image` is live, acquired from a live reader and `out` is
// not null; reports the call otherwise.  An image whose reader was deleted
// answers AMEDIA_ERROR_INVALID_OBJECT, as the NDK's closed images do.
media_status_t check(const MediaState& state, const AImage* image, const void* out,
                     const char* call) {
  // The checks go from cheap to dependent: null pointers first, then membership in the live image
  // set, and only then image->reader. A deleted or foreign pointer is never dereferenced.
  if (image == nullptr || out == nullptr) {
    report_misuse("%s: null %s", call, image == nullptr ? "AImage" : "output");
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  if (state.images.count(image) == 0) {
    report_misuse("%s: AImage %p is unknown or was deleted", call, static_cast<const void*>(image));
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  // Orphaned images stay in the set, so they get their own status rather than the unknown-pointer
  // one.
  if (image->reader == nullptr) {
    report_misuse("%s: AImage %p used after its reader was deleted", call,
                  static_cast<const void*>(image));
    return AMEDIA_ERROR_INVALID_OBJECT;
  }
  return AMEDIA_OK;
}

// The mutex is held from the check to the read, so another thread's AImage_delete cannot free the
// image in between. *out is written only when every check passed.
template <typename T, typename Field>
media_status_t get_field(const AImage* image, T* out, const char* call, Field field) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  const media_status_t status = check(state, image, out, call);
  if (status == AMEDIA_OK) *out = field(*image);
  return status;
}

// Valid planes run from 0 to planes - 1: a YUV image allows 0, 1 and 2 and a JPEG only 0, so plane
// 1 of a JPEG is reported. This reads image->planes, so it runs only after check succeeded.
media_status_t check_plane(const AImage* image, int plane, const char* call) {
  if (plane < 0 || plane >= image->planes) {
    report_misuse("%s: plane %d of an image with %d", call, plane, image->planes);
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  return AMEDIA_OK;
}

template <typename Field>
media_status_t get_plane_field(const AImage* image, int plane, std::int32_t* out, const char* call,
                               Field field) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  media_status_t status = check(state, image, out, call);
  if (status == AMEDIA_OK) status = check_plane(image, plane, call);
  if (status == AMEDIA_OK) *out = field(*image, plane);
  return status;
}

}  // namespace

void AImage_delete(AImage* image) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A null image returns silently, though only after the lock is taken. An unknown or already
  // deleted pointer is reported and otherwise ignored, so a double delete frees nothing twice.
  if (image == nullptr) return;
  if (state.images.count(image) == 0) {
    report_misuse("AImage_delete: AImage %p is unknown or was deleted",
                  static_cast<const void*>(image));
    return;
  }
  // A live reader stops counting the image as acquired and wakes whatever waits on its changed
  // condition. An orphaned image has no reader to update.
  if (AImageReader* reader = image->reader) {
    reader->acquired.erase(image);
    reader->changed.notify_all();
  }
  state.images.erase(image);
  // Deleting the image frees its plane blocks, so pointers obtained from AImage_getPlaneData
  // become invalid here.
  delete image;
}

media_status_t AImage_getWidth(const AImage* image, int32_t* width) {
  return get_field(image, width, "AImage_getWidth", [](const AImage& i) { return i.width; });
}

media_status_t AImage_getHeight(const AImage* image, int32_t* height) {
  return get_field(image, height, "AImage_getHeight", [](const AImage& i) { return i.height; });
}

media_status_t AImage_getFormat(const AImage* image, int32_t* format) {
  return get_field(image, format, "AImage_getFormat", [](const AImage& i) { return i.format; });
}

media_status_t AImage_getCropRect(const AImage* image, AImageCropRect* rect) {
  // The crop is always the whole image.
  return get_field(image, rect, "AImage_getCropRect", [](const AImage& i) {
    return AImageCropRect{0, 0, i.width, i.height};
  });
}

media_status_t AImage_getTimestamp(const AImage* image, int64_t* timestampNs) {
  return get_field(image, timestampNs, "AImage_getTimestamp",
                   [](const AImage& i) { return i.timestamp_ns; });
}

// make_image sets three planes for YUV_420_888 and one for any other format.
media_status_t AImage_getNumberOfPlanes(const AImage* image, int32_t* numPlanes) {
  return get_field(image, numPlanes, "AImage_getNumberOfPlanes",
                   [](const AImage& i) { return static_cast<std::int32_t>(i.planes); });
}

media_status_t AImage_getPlanePixelStride(const AImage* image, int planeIdx, int32_t* pixelStride) {
  return get_plane_field(image, planeIdx, pixelStride, "AImage_getPlanePixelStride",
                         [](const AImage& i, int p) { return i.pixel_stride[p]; });
}

media_status_t AImage_getPlaneRowStride(const AImage* image, int planeIdx, int32_t* rowStride) {
  return get_plane_field(image, planeIdx, rowStride, "AImage_getPlaneRowStride",
                         [](const AImage& i, int p) { return i.row_stride[p]; });
}

media_status_t AImage_getPlaneData(const AImage* image, int planeIdx, uint8_t** data,
                                   int* dataLength) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  media_status_t status = check(state, image, data, "AImage_getPlaneData");
  // Both outputs must be non-null: check covers data, this covers dataLength, and neither is
  // written on any failure.
  if (status == AMEDIA_OK && dataLength == nullptr) {
    report_misuse("AImage_getPlaneData: null output");
    status = AMEDIA_ERROR_INVALID_PARAMETER;
  }
  if (status == AMEDIA_OK) status = check_plane(image, planeIdx, "AImage_getPlaneData");
  // For an interleaved image, the U and V pointers returned here lie in one shared block, one byte
  // apart.
  if (status != AMEDIA_OK) return status;
  *data = image->data[planeIdx];
  *dataLength = image->length[planeIdx];
  return AMEDIA_OK;
}
