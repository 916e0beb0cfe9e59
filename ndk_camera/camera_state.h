// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The state of libcamera2ndk.so of the stand-in: its settings, each
// camera's open device and frame count, every live object, and the record
// of submitted requests, all behind one mutex.  Nothing calls the
// application while holding it.
#ifndef VELMORA_NDK_CAMERA_CAMERA_STATE_H_
#define VELMORA_NDK_CAMERA_CAMERA_STATE_H_

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ndk_camera/camera_config.h"
#include "ndk_camera/capture_objects.h"
#include "ndk_camera/handle_registry.h"
#include "ndk_camera/stand_in_control.h"

struct ACameraDevice;

namespace velmora::ndk {

struct CameraRuntime {
  // Frames begun: the next frame's number, and what faults count.
  std::uint64_t frames_started = 0;
  // Frames whose images are queued and callbacks posted.
  std::uint64_t frames_produced = 0;
  ACameraDevice* device = nullptr;
};

struct CameraState {
  std::mutex mutex;
  StandInSettings settings;
  std::vector<CameraRuntime> cameras;  // one per settings.cameras
  HandleRegistry handles;
  // The storage behind each id list handed out.
  std::map<const ACameraIdList*, std::unique_ptr<OwnedIdList>> id_lists;
  std::vector<velmora_ndk_submission> submissions;
  bool manual_frames = false;
  // Signalled whenever a device produced a frame or a session callback
  // finished (for stepping and settling).
  std::condition_variable progress;
};

// The one state of the library, set up from the environment the first
// time (the library's load calls this).
CameraState& camera_state();

// The camera index of an id ("0", "1", ...), or -1.  Lock held.
int camera_index(const CameraState& state, const char* id);
std::string camera_id(int index);

// True if `handle` is live and of `kind`; reports the call as misuse
// otherwise.  Lock held.
bool check_handle(const CameraState& state, const void* handle, HandleKind kind, const char* call);
// The same for a request or metadata that may also be a copy a callback was
// given: readable, but not the application's to free.
bool check_readable(const CameraState& state, const void* handle, HandleKind owned, HandleKind lent,
                    const char* call);
// For a call that frees `handle`: reports a callback's copy as misuse.
bool check_owned(const CameraState& state, const void* handle, HandleKind owned, HandleKind lent,
                 const char* call);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CAMERA_STATE_H_
