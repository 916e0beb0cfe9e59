// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// AImageReader_* of the stand-in.
#include <media/NdkImageReader.h>

#include <mutex>

#include "ndk_camera/image.h"
#include "ndk_camera/image_reader.h"
#include "ndk_camera/media_state.h"
#include "ndk_camera/misuse.h"
#include "ndk_camera/out_of_memory.h"

using velmora::ndk::media_state;
using velmora::ndk::MediaState;
using velmora::ndk::report_misuse;

namespace {

// A format outside this list makes AImageReader_new report misuse and fail.
bool supported_format(std::int32_t format) {
  switch (format) {
    case AIMAGE_FORMAT_RGBA_8888:
    case AIMAGE_FORMAT_RGBX_8888:
    case AIMAGE_FORMAT_RGB_888:
    case AIMAGE_FORMAT_RGB_565:
    case AIMAGE_FORMAT_RGBA_FP16:
    case AIMAGE_FORMAT_YUV_420_888:
    case AIMAGE_FORMAT_JPEG:
    case AIMAGE_FORMAT_RAW16:
    case AIMAGE_FORMAT_RAW_PRIVATE:
    case AIMAGE_FORMAT_RAW10:
    case AIMAGE_FORMAT_RAW12:
    case AIMAGE_FORMAT_DEPTH16:
    case AIMAGE_FORMAT_DEPTH_POINT_CLOUD:
      return true;
    default:
      // AIMAGE_FORMAT_PRIVATE among them: readers cannot hold it.
      return false;
  }
}

// True if `reader` is live; reports the call otherwise.  Lock held.
bool live(const MediaState& state, const AImageReader* reader, const char* call) {
  if (reader == nullptr) {
    report_misuse("%s: null AImageReader", call);
    return false;
  }
  // A pointer that was deleted and is no longer in readers is reported here, before anything
  // dereferences it.
  if (state.readers.count(reader) == 0) {
    report_misuse("%s: AImageReader %p is unknown or was deleted", call,
                  static_cast<const void*>(reader));
    return false;
  }
  return true;
}

// Each getter passes a lambda that picks one field. The checks and the read all happen under the
// state lock.
template <typename Field>
media_status_t get_field(const AImageReader* reader, std::int32_t* out, const char* call,
                         Field field) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!live(state, reader, call)) return AMEDIA_ERROR_INVALID_PARAMETER;
  if (out == nullptr) {
    report_misuse("%s: null output", call);
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  *out = field(*reader);
  return AMEDIA_OK;
}

// Takes the oldest queued image; the caller checked there is one and that
// the application holds fewer than maxImages.  Lock held.
AImage* take_oldest(AImageReader* reader) {
  AImage* image = reader->queued.front();
  // If the insert throws, the image is still at the front of queued, so the reader is left
  // unchanged.
  reader->acquired.insert(image);  // first: it alone may run out of memory
  reader->queued.pop_front();
  // Wakes producers waiting for the reader to drain, since the queue just got shorter.
  reader->changed.notify_all();
  return image;
}

media_status_t check_acquire(MediaState& state, AImageReader* reader, AImage** image,
                             const char* call) {
  if (!live(state, reader, call)) return AMEDIA_ERROR_INVALID_PARAMETER;
  if (image == nullptr) {
    report_misuse("%s: null output", call);
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  // The limit is checked before the queue is. With max_images 2 and 2 images held, the result is
  // MAX_IMAGES_ACQUIRED even when nothing is queued.
  if (static_cast<std::int32_t>(reader->acquired.size()) >= reader->max_images) {
    return AMEDIA_IMGREADER_MAX_IMAGES_ACQUIRED;
  }
  if (reader->queued.empty()) return AMEDIA_IMGREADER_NO_BUFFER_AVAILABLE;
  return AMEDIA_OK;
}

// Unregisters the image and then deletes it, so the image pointer fails any later check against
// state.images.
void free_image(MediaState& state, AImage* image) {
  state.images.erase(image);
  delete image;
}

// AImageReader_new past its checks: the reader, its window and its
// listener thread, or nothing of them when memory runs out.
media_status_t new_reader(int32_t width, int32_t height, int32_t format, int32_t maxImages,
                          AImageReader** reader) {
  // Held in a unique_ptr so the reader is freed if any step below throws. It is released only at
  // the end.
  auto r = std::make_unique<AImageReader>();
  r->width = width;
  r->height = height;
  r->format = format;
  r->max_images = maxImages;
  // The window points back at its reader. AImageReader_delete later clears that link, but the
  // window itself is never freed.
  auto window = std::make_unique<ANativeWindow>(ANativeWindow{r.get()});
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.windows.push_back(std::move(window));
  // The window lives in a list node, so this pointer stays valid as more readers are made.
  r->window = state.windows.back().get();
  try {
    state.readers.insert(r.get());
    // The listener looks at the reader only once the lock is released.
    velmora::ndk::start_listener_thread(r.get());
  } catch (...) {
    // Undoes both registrations before rethrowing. Thread creation may fail too, which is why any
    // exception is caught. The unique_ptrs then free the reader.
    state.readers.erase(r.get());
    state.windows.pop_back();
    throw;
  }
  *reader = r.release();
  return AMEDIA_OK;
}

}  // namespace

media_status_t AImageReader_new(int32_t width, int32_t height, int32_t format, int32_t maxImages,
                                AImageReader** reader) {
  if (reader == nullptr || width < 1 || height < 1 || maxImages < 1) {
    report_misuse("AImageReader_new: invalid arguments (%dx%d, maxImages %d, output %p)", width,
                  height, maxImages, static_cast<void*>(reader));
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  if (!supported_format(format)) {
    report_misuse("AImageReader_new: format 0x%x cannot be read", format);
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  // new_reader lets allocation failures propagate, and media_call receives them.
  return velmora::ndk::media_call(
      [&] { return new_reader(width, height, format, maxImages, reader); });
}

void AImageReader_delete(AImageReader* reader) {
  MediaState& state = media_state();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!live(state, reader, "AImageReader_delete")) return;
    // Acquired images are not freed. They stay in state.images and lose only their link to the
    // reader.
    if (!reader->acquired.empty()) {
      report_misuse("AImageReader_delete: %zu image(s) still acquired; they are orphaned",
                    reader->acquired.size());
      for (AImage* image : reader->acquired) image->reader = nullptr;
      reader->acquired.clear();
    }
    // Queued images never reached the application, so they are freed here.
    for (AImage* image : reader->queued) free_image(state, image);
    reader->queued.clear();
    // The window stays alive with no reader behind it, so a camera still holding it finds the
    // reader gone.
    reader->window->reader = nullptr;
    // Both steps happen under the lock, before the lock is released. Any later call with this
    // pointer then fails live(), and the listener thread sees deleting once it is woken.
    reader->deleting = true;
    state.readers.erase(reader);
  }
  // Called after the lock is released, because it joins the listener thread, which needs that lock
  // to finish its loop.
  velmora::ndk::stop_listener_thread_and_free(reader);
}

media_status_t AImageReader_getWindow(AImageReader* reader, ANativeWindow** window) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!live(state, reader, "AImageReader_getWindow")) return AMEDIA_ERROR_INVALID_PARAMETER;
  if (window == nullptr) {
    report_misuse("AImageReader_getWindow: null output");
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  *window = reader->window;
  return AMEDIA_OK;
}

media_status_t AImageReader_getWidth(const AImageReader* reader, int32_t* width) {
  return get_field(reader, width, "AImageReader_getWidth",
                   [](const AImageReader& r) { return r.width; });
}

media_status_t AImageReader_getHeight(const AImageReader* reader, int32_t* height) {
  return get_field(reader, height, "AImageReader_getHeight",
                   [](const AImageReader& r) { return r.height; });
}

media_status_t AImageReader_getFormat(const AImageReader* reader, int32_t* format) {
  return get_field(reader, format, "AImageReader_getFormat",
                   [](const AImageReader& r) { return r.format; });
}

media_status_t AImageReader_getMaxImages(const AImageReader* reader, int32_t* maxImages) {
  return get_field(reader, maxImages, "AImageReader_getMaxImages",
                   [](const AImageReader& r) { return r.max_images; });
}

media_status_t AImageReader_acquireNextImage(AImageReader* reader, AImage** image) {
  // Any exception thrown by take_oldest escapes to media_call. The image then stays queued.
  return velmora::ndk::media_call([&]() -> media_status_t {
    MediaState& state = media_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const media_status_t status =
        check_acquire(state, reader, image, "AImageReader_acquireNextImage");
    if (status != AMEDIA_OK) return status;
    *image = take_oldest(reader);
    return AMEDIA_OK;
  });
}

// As the NDK does it: acquire one image, then while another can be
// acquired, give the previous one back and keep the next.  An application
// that already holds maxImages - 1 images therefore gets the oldest queued
// image, not the newest.
media_status_t AImageReader_acquireLatestImage(AImageReader* reader, AImage** image) {
  return velmora::ndk::media_call([&]() -> media_status_t {
    MediaState& state = media_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    const media_status_t status =
        check_acquire(state, reader, image, "AImageReader_acquireLatestImage");
    if (status != AMEDIA_OK) return status;
    // Example: max_images 3, nothing held, images A, B, C queued. A is taken, then B replaces A
    // and C replaces B. A and B are freed, C is returned, and one image stays acquired.
    AImage* newest = take_oldest(reader);
    try {
      while (!reader->queued.empty() &&
             static_cast<std::int32_t>(reader->acquired.size()) < reader->max_images) {
        AImage* next = take_oldest(reader);
        // The previous image is removed from acquired before it is freed. This keeps the count
        // below max_images, so the loop can take the next one.
        reader->acquired.erase(newest);
        free_image(state, newest);
        newest = next;
      }
    } catch (const std::bad_alloc&) {
      // Without the memory to step further, the image in hand is the answer.
    }
    *image = newest;
    return AMEDIA_OK;
  });
}

media_status_t AImageReader_setImageListener(AImageReader* reader,
                                             AImageReader_ImageListener* listener) {
  MediaState& state = media_state();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!live(state, reader, "AImageReader_setImageListener")) {
    return AMEDIA_ERROR_INVALID_PARAMETER;
  }
  // The listener struct is copied, so the caller's struct need not outlive this call. Null stores
  // all-null callbacks; the listener thread then still counts notifications down but calls
  // nothing.
  reader->listener = listener != nullptr ? *listener : AImageReader_ImageListener{};
  return AMEDIA_OK;
}
