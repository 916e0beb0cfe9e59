// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the stand-in's cameras are and which faults they have, as read from
// VELMORA_NDK_CAMERAS, VELMORA_NDK_FAULTS, VELMORA_NDK_FPS and
// VELMORA_NDK_CLOSED_CALLBACK (README.md) or set through the control
// interface.
#ifndef VELMORA_NDK_CAMERA_CAMERA_CONFIG_H_
#define VELMORA_NDK_CAMERA_CAMERA_CONFIG_H_

#include <cstdint>
#include <vector>

namespace velmora::ndk {

struct FrameSize {
  std::int32_t width;
  std::int32_t height;
};

struct CameraDescription {
  std::uint8_t facing;       // ACAMERA_LENS_FACING_*
  std::int32_t orientation;  // ACAMERA_SENSOR_ORIENTATION
  // YUV_420_888 output sizes, largest first.  JPEG and PRIVATE outputs
  // exist at the same sizes.
  std::vector<FrameSize> yuv_sizes;
  // The sensor's full size: a JPEG output and a YUV input (reprocessing)
  // exist at it, and nothing else does, so a capture that does not filter
  // the stream configurations by format and direction picks a size no
  // YUV output has.
  FrameSize sensor;
  std::vector<std::uint8_t> awb_modes;  // ACAMERA_CONTROL_AWB_MODE_*
  std::uint8_t hardware_level;          // ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_*
};

// Camera "0" when none is described: back, orientation 90, YUV 1920x1080,
// 1280x720, 640x480 and 320x240, every white-balance mode, FULL.
CameraDescription default_back_camera();
// Camera "1" when none is described: front, orientation 270, YUV 1280x720,
// 640x480 and 320x240, white balance AUTO, DAYLIGHT and CLOUDY_DAYLIGHT
// only, LIMITED.
CameraDescription default_front_camera();

struct CameraFaults {
  bool permission_denied = false;
  bool in_use = false;
  bool disabled = false;
  // Frame counts (over the camera's lifetime) at which the fault happens;
  // -1 for none.
  std::int64_t disconnect_at = -1;
  std::int64_t error_at = -1;
  int error_code = 4;  // ERROR_CAMERA_DEVICE
  std::int64_t no_buffer_at = -1;
  int no_buffer_frames = 30;
};

enum class ClosedCallbackThread { kCaller, kLooper };

struct StandInSettings {
  std::vector<CameraDescription> cameras;
  std::vector<CameraFaults> faults;  // one per camera
  double fps = 30.0;                 // 0: a frame as soon as the outputs are read
  ClosedCallbackThread closed_on = ClosedCallbackThread::kCaller;
};

// Parses a VELMORA_NDK_CAMERAS value; false (and `cameras` unchanged) if it
// is malformed.
bool parse_cameras(const char* text, std::vector<CameraDescription>* cameras);

// Parses a VELMORA_NDK_FAULTS value for `faults.size()` cameras; false (and
// `faults` unchanged) if it is malformed.
bool parse_faults(const char* text, std::vector<CameraFaults>* faults);

// The environment's settings; malformed values are reported on stderr and
// ignored.
StandInSettings settings_from_environment();

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CAMERA_CONFIG_H_
