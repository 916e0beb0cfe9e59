// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
/* Control interface of the desktop stand-in of the NDK camera
 * (libcamera2ndk.so and libmediandk.so built from ndk_camera/).
 *
 * For tests and tools only: a capture never calls these.  They are exported
 * from libcamera2ndk.so; a test links the stand-in (or finds them with
 * dlsym(RTLD_DEFAULT, "velmora_ndk_...")).  Every function may be called from
 * any thread.  The environment's settings (README.md) are read when the
 * libraries are loaded; these functions change them for the rest of the
 * process, and velmora_ndk_reset() goes back to them.
 */
#ifndef VELMORA_NDK_CAMERA_STAND_IN_CONTROL_H_
#define VELMORA_NDK_CAMERA_STAND_IN_CONTROL_H_

#include <media/NdkImage.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_NDK_CONTROL_API __attribute__((visibility("default")))

/* ---- Configuration ---------------------------------------------------- */

/* Replaces the cameras, in the syntax of VELMORA_NDK_CAMERAS (README.md).
 * Only while no camera is open.  Returns 0, or -1 (nothing changed) for a
 * malformed description or while a camera is open. */
VELMORA_NDK_CONTROL_API int velmora_ndk_set_cameras(const char* description);

/* How YUV_420_888 images lay out their planes. */
enum {
  VELMORA_NDK_LAYOUT_NV21 = 0, /* U and V interleaved, V first: pixel stride 2 */
  VELMORA_NDK_LAYOUT_NV12 = 1, /* U and V interleaved, U first: pixel stride 2 */
  VELMORA_NDK_LAYOUT_I420 = 2  /* three separate planes: pixel stride 1 */
};
/* Sets the layout and the bytes added to every luma row (the chroma rows of
 * I420 get half as many), for images produced from now on.  Returns 0, or
 * -1 for an unknown layout or a padding outside 0..4096. */
VELMORA_NDK_CONTROL_API int velmora_ndk_set_layout(int layout, int row_padding);

/* Frames per second of the producer (0.1..240).  0 makes a frame ready as
 * soon as every output of the request has no unread image: a test never
 * waits for the clock.  Returns 0, or -1 out of range. */
VELMORA_NDK_CONTROL_API int velmora_ndk_set_frame_rate(double fps);

/* With manual stepping on, frames are produced only by
 * velmora_ndk_step_frames, whatever the frame rate. */
VELMORA_NDK_CONTROL_API void velmora_ndk_set_manual_frames(int on);
/* Lets every open camera produce `frames` more frames and waits, at most
 * timeout_ms, until they are produced (their images queued, their
 * callbacks posted).  Returns the number produced by the camera that
 * produced the fewest. */
VELMORA_NDK_CONTROL_API int velmora_ndk_step_frames(int frames, int timeout_ms);

/* Waits at most timeout_ms until no session callback is queued or running
 * and no frame is under way on any open camera, so that what a test does
 * next does not race the callbacks of what it did before.  Returns 0, or
 * -1 on timeout. */
VELMORA_NDK_CONTROL_API int velmora_ndk_settle(int timeout_ms);

/* Where ACameraCaptureSession_close delivers onClosed when nothing of the
 * session is still in flight: on the closing thread itself, before close
 * returns (as the API 24 implementation does; the default), or on the
 * device's callback thread. */
enum { VELMORA_NDK_CLOSED_ON_CALLER = 0, VELMORA_NDK_CLOSED_ON_LOOPER = 1 };
VELMORA_NDK_CONTROL_API void velmora_ndk_set_closed_callback_thread(int where);

/* Faults for velmora_ndk_inject_fault. */
enum {
  /* ACameraManager_openCamera answers ACAMERA_ERROR_PERMISSION_DENIED. */
  VELMORA_NDK_FAULT_PERMISSION_DENIED = 1,
  /* ACameraManager_openCamera answers ACAMERA_ERROR_CAMERA_IN_USE. */
  VELMORA_NDK_FAULT_CAMERA_IN_USE = 2,
  /* ACameraManager_openCamera answers ACAMERA_ERROR_CAMERA_DISABLED. */
  VELMORA_NDK_FAULT_CAMERA_DISABLED = 3,
  /* After `after_frames` more frames the device calls onDisconnected and
   * every later call on it or its session answers
   * ACAMERA_ERROR_CAMERA_DISCONNECTED. */
  VELMORA_NDK_FAULT_DISCONNECT = 4,
  /* The same with onError(device, value); value 0 means ERROR_CAMERA_DEVICE. */
  VELMORA_NDK_FAULT_ERROR = 5,
  /* After `after_frames` more frames, `value` frames (0 means 30) complete
   * without an image: onCaptureCompleted arrives, the reader stays empty. */
  VELMORA_NDK_FAULT_NO_BUFFER = 6
};
/* Injects a fault into camera `camera_id` ("0", "1", ...).  The open
 * faults last until cleared; the others happen once.  Returns 0, or -1 for
 * an unknown camera or fault. */
VELMORA_NDK_CONTROL_API int velmora_ndk_inject_fault(const char* camera_id, int fault,
                                                     int after_frames, int value);
/* Removes every fault, including those from the environment. */
VELMORA_NDK_CONTROL_API void velmora_ndk_clear_faults(void);

/* Back to the environment's settings, faults among them (the cameras only
 * while none is open); clears the frame counts, the submitted requests and
 * the misuse record. */
VELMORA_NDK_CONTROL_API void velmora_ndk_reset(void);

/* ---- What happened ---------------------------------------------------- */

/* One request as it was submitted (ACameraCaptureSession_capture or
 * _setRepeatingRequest), with the settings copied at that moment. */
struct velmora_ndk_submission {
  int camera;       /* the camera's index: 0 for "0" */
  int repeating;    /* 1 for setRepeatingRequest, 0 for capture */
  int sequence_id;  /* the sequence id the call returned */
  int awb_mode;     /* ACAMERA_CONTROL_AWB_MODE, or -1 if the request had none */
  int control_mode; /* ACAMERA_CONTROL_MODE, or -1 if the request had none */
};
/* Requests submitted since load (or reset), in order. */
VELMORA_NDK_CONTROL_API int velmora_ndk_submission_count(void);
/* Returns 0, or -1 for an index out of range. */
VELMORA_NDK_CONTROL_API int velmora_ndk_get_submission(int index,
                                                       struct velmora_ndk_submission* out);

/* Frames camera `camera_id` has produced since load (or reset), over all
 * its opens; 0 for an unknown camera. */
VELMORA_NDK_CONTROL_API uint64_t velmora_ndk_frames_produced(const char* camera_id);
/* The frame number of an image the stand-in produced (its camera's count
 * when it was produced), or -1 if `image` is not one of its live images. */
VELMORA_NDK_CONTROL_API int64_t velmora_ndk_image_frame_number(const AImage* image);

/* Misuse: calls answered with an error because the call was wrong (null or
 * invalid arguments, a closed session, a tag of the wrong type, an unknown
 * or freed object), and what the NDK merely tolerates but a careful capture
 * avoids (a reader deleted while images are out or while a session still
 * streams into it, an image used after its reader was deleted, a device
 * closed before its session, a white-balance mode the camera does not
 * list...).  One line of text each. */
VELMORA_NDK_CONTROL_API int velmora_ndk_misuse_count(void);
/* Copies the lines, each ending in '\n', into `buffer` (at most size - 1
 * bytes, then a terminating 0) and returns the length of the whole text. */
VELMORA_NDK_CONTROL_API size_t velmora_ndk_misuse_text(char* buffer, size_t size);
VELMORA_NDK_CONTROL_API void velmora_ndk_clear_misuse(void);

/* Objects handed to the application and not yet freed, closed or deleted:
 * managers, devices, sessions, requests, outputs, containers, targets,
 * metadata, id lists, readers and images. */
VELMORA_NDK_CONTROL_API int velmora_ndk_live_object_count(void);
/* One line per kind still alive, "<type> <count>\n", as velmora_ndk_misuse_text. */
VELMORA_NDK_CONTROL_API size_t velmora_ndk_live_object_text(char* buffer, size_t size);

/* ---- The frame pattern ------------------------------------------------ */

/* Writes frame `frame_number` of the stand-in's pattern at width x height:
 * the luma plane at y (rows y_row_stride bytes apart) and the chroma planes
 * at u and v ((width + 1) / 2 x (height + 1) / 2 samples, rows
 * uv_row_stride bytes apart, samples uv_pixel_stride bytes apart).  Nothing
 * past a plane's last sample is written, so interleaved chroma may overlap
 * (v == u + 1 or u == v + 1 with pixel stride 2).  Every image the
 * stand-in produces holds exactly these values. */
VELMORA_NDK_CONTROL_API void velmora_ndk_pattern(int32_t width, int32_t height,
                                                 int64_t frame_number, uint8_t* y,
                                                 int32_t y_row_stride, uint8_t* u, uint8_t* v,
                                                 int32_t uv_row_stride, int32_t uv_pixel_stride);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_NDK_CAMERA_STAND_IN_CONTROL_H_ */
