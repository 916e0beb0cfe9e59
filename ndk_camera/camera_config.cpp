// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/camera_config.h"

#include <camera/NdkCameraMetadataTags.h>
#include <stdlib.h>
#include <string.h>

#include <cstdint>

#include "stand_in_settings/setting_reader.h"

namespace velmora::ndk {
namespace {

using Cursor = settings::SettingReader;

// A camera's size: "<width>x<height>", each side 1 to 8192.
bool read_size(Cursor& in, FrameSize* s) {
  // The reader's bound caps each side at 8192, and zero sides are turned away here, so "0x480"
  // fails. On failure *s keeps its old value.
  std::int32_t w = 0;
  std::int32_t h = 0;
  if (!in.size(&w, &h, 8192) || w < 1 || h < 1) return false;
  *s = FrameSize{w, h};
  return true;
}

// Reads one field, whose prefix chooses what it sets. Each field overwrites the value the camera
// already holds, so a field written twice keeps its last value. An unknown prefix or a bad value
// fails the whole camera.
bool parse_field(Cursor& in, CameraDescription& camera) {
  std::int64_t value = 0;
  if (in.take("facing=")) {
    if (in.take("back")) {
      camera.facing = ACAMERA_LENS_FACING_BACK;
    } else if (in.take("front")) {
      camera.facing = ACAMERA_LENS_FACING_FRONT;
    } else if (in.take("external")) {
      camera.facing = ACAMERA_LENS_FACING_EXTERNAL;
    } else {
      return false;
    }
    return true;
  }
  if (in.take("orientation=")) {
    // Only multiples of 90 up to the bound of 270 pass, so "orientation=45" and "orientation=360"
    // both fail.
    if (!in.number(&value, 270) || value % 90 != 0) return false;
    camera.orientation = static_cast<std::int32_t>(value);
    return true;
  }
  if (in.take("yuv=")) {
    // A yuv= list replaces the defaults rather than adding to them. The sizes may be written in
    // any order, since normalise sorts them afterwards.
    camera.yuv_sizes.clear();
    do {
      FrameSize s{};
      if (!read_size(in, &s)) return false;
      camera.yuv_sizes.push_back(s);
    } while (in.take(','));
    return true;
  }
  if (in.take("sensor=")) return read_size(in, &camera.sensor);
  if (in.take("awb=")) {
    // awb= likewise replaces the mode list. Each mode is read up to the SHADE constant, the same
    // top that default_back_camera walks to.
    camera.awb_modes.clear();
    do {
      if (!in.number(&value, ACAMERA_CONTROL_AWB_MODE_SHADE)) return false;
      camera.awb_modes.push_back(static_cast<std::uint8_t>(value));
    } while (in.take(','));
    return true;
  }
  if (in.take("level=")) {
    if (in.take("limited")) {
      camera.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LIMITED;
    } else if (in.take("full")) {
      camera.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_FULL;
    } else if (in.take("legacy")) {
      camera.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LEGACY;
    } else if (in.take("3")) {
      camera.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_3;
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// Sizes largest first, as cameras list them, and a sensor at least as large
// as the largest.
void normalise(CameraDescription& camera) {
  // Insertion sort by area, largest first, with areas compared in 64 bits. The strict comparison
  // keeps sizes of equal area in their written order. For example, "640x480,1920x1080" becomes
  // 1920x1080 then 640x480.
  std::vector<FrameSize>& sizes = camera.yuv_sizes;
  for (size_t i = 1; i < sizes.size(); ++i) {
    for (size_t j = i;
         j > 0 && static_cast<std::int64_t>(sizes[j].width) * sizes[j].height >
                      static_cast<std::int64_t>(sizes[j - 1].width) * sizes[j - 1].height;
         --j) {
      const FrameSize t = sizes[j];
      sizes[j] = sizes[j - 1];
      sizes[j - 1] = t;
    }
  }
  // The sensor grows one side at a time. A 2592x1944 sensor with a 3000x1000 size becomes
  // 3000x1944.
  for (const FrameSize& s : sizes) {
    if (s.width > camera.sensor.width) camera.sensor.width = s.width;
    if (s.height > camera.sensor.height) camera.sensor.height = s.height;
  }
}

// The probe scans a copy of the cursor, one character at a time, up to the next '/'. So
// "yuv=640x480:facing=front" still starts from the front camera's defaults. The real cursor is
// left at the camera's first field.
bool parse_camera(Cursor& in, CameraDescription* camera) {
  // The facing decides the defaults the other fields change, wherever it
  // is written.
  Cursor probe = in;
  bool front = false;
  while (!probe.done() && !probe.at('/')) {
    if (probe.take("facing=front")) front = true;
    if (!probe.done() && !probe.at('/')) ++probe.p;
  }
  *camera = front ? default_front_camera() : default_back_camera();
  do {
    if (!parse_field(in, *camera)) return false;
  } while (in.take(':'));
  if (camera->yuv_sizes.empty() || camera->awb_modes.empty()) return false;
  normalise(*camera);
  return true;
}

// The camera is an index into faults, so its bound comes from how many cameras are described. For
// example, "1:in-use" with the two default cameras sets in_use on the front one.
bool parse_fault(Cursor& in, std::vector<CameraFaults>& faults) {
  std::int64_t camera = 0;
  std::int64_t value = 0;
  if (!in.number(&camera, 63) || static_cast<size_t>(camera) >= faults.size() || !in.take(':')) {
    return false;
  }
  CameraFaults& f = faults[static_cast<size_t>(camera)];
  if (in.take("permission-denied")) {
    f.permission_denied = true;
  } else if (in.take("in-use")) {
    f.in_use = true;
  } else if (in.take("disabled")) {
    f.disabled = true;
  } else if (in.take("disconnect=")) {
    if (!in.number(&f.disconnect_at, INT64_MAX)) return false;
  } else if (in.take("error-code=")) {
    // 1 to 5, the range of the ERROR_* codes that onError passes.
    if (!in.number(&value, 5) || value < 1) return false;
    f.error_code = static_cast<int>(value);
  } else if (in.take("error=")) {
    if (!in.number(&f.error_at, INT64_MAX)) return false;
  } else if (in.take("no-buffer-frames=")) {
    if (!in.number(&value, 100000) || value < 1) return false;
    f.no_buffer_frames = static_cast<int>(value);
  } else if (in.take("no-buffer=")) {
    if (!in.number(&f.no_buffer_at, INT64_MAX)) return false;
  } else {
    return false;
  }
  return true;
}

void complain(const char* name, const char* value, const char* expected) {
  settings::complain("velmora NDK stand-in", name, value, expected);
}

}  // namespace

CameraDescription default_back_camera() {
  CameraDescription c;
  c.facing = ACAMERA_LENS_FACING_BACK;
  c.orientation = 90;
  c.yuv_sizes = {{1920, 1080}, {1280, 720}, {640, 480}, {320, 240}};
  c.sensor = {4032, 3024};
  for (std::uint8_t mode = ACAMERA_CONTROL_AWB_MODE_OFF; mode <= ACAMERA_CONTROL_AWB_MODE_SHADE;
       ++mode) {
    c.awb_modes.push_back(mode);
  }
  c.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_FULL;
  return c;
}

CameraDescription default_front_camera() {
  CameraDescription c;
  c.facing = ACAMERA_LENS_FACING_FRONT;
  c.orientation = 270;
  c.yuv_sizes = {{1280, 720}, {640, 480}, {320, 240}};
  c.sensor = {2592, 1944};
  c.awb_modes = {ACAMERA_CONTROL_AWB_MODE_AUTO, ACAMERA_CONTROL_AWB_MODE_DAYLIGHT,
                 ACAMERA_CONTROL_AWB_MODE_CLOUDY_DAYLIGHT};
  c.hardware_level = ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LIMITED;
  return c;
}

// A whole text of just 0, 1 or 2 takes that many defaults, back first. So "1" gives only the back
// camera and "0" gives none. Any other text is read as '/'-separated descriptions.
bool parse_cameras(const char* text, std::vector<CameraDescription>* cameras) {
  Cursor in{text};
  std::vector<CameraDescription> parsed;
  std::int64_t count = 0;
  Cursor counted = in;
  // Counting on a copy leaves in at the start when the text is not a bare count.
  if (counted.number(&count, 2) && counted.done()) {
    const CameraDescription defaults[] = {default_back_camera(), default_front_camera()};
    parsed.assign(defaults, defaults + count);
  } else {
    do {
      CameraDescription camera;
      if (!parse_camera(in, &camera)) return false;
      parsed.push_back(camera);
    } while (in.take('/') && parsed.size() < 64);
    if (!in.done()) return false;
  }
  *cameras = parsed;
  return true;
}

bool parse_faults(const char* text, std::vector<CameraFaults>* faults) {
  // Parsing starts from the faults already set, so entries add to them. Working on a copy leaves
  // *faults untouched on failure. An empty text and a trailing comma are both accepted.
  std::vector<CameraFaults> parsed = *faults;
  Cursor in{text};
  while (!in.done()) {
    if (!parse_fault(in, parsed) || !(in.done() || in.take(','))) return false;
  }
  *faults = parsed;
  return true;
}

StandInSettings settings_from_environment() {
  StandInSettings settings;
  // The defaults go in first, so a malformed value leaves the two default cameras.
  settings.cameras = {default_back_camera(), default_front_camera()};
  if (const char* value = getenv("VELMORA_NDK_CAMERAS")) {
    if (!parse_cameras(value, &settings.cameras)) {
      complain("VELMORA_NDK_CAMERAS", value,
               "0, 1, 2, or cameras separated by '/', each fields separated by ':' of "
               "facing=, orientation=, yuv=, sensor=, awb=, level=");
    }
  }
  // Faults are sized only after the cameras are known, because parse_fault bounds each camera
  // index by faults.size().
  settings.faults.assign(settings.cameras.size(), CameraFaults{});
  if (const char* value = getenv("VELMORA_NDK_FAULTS")) {
    if (!parse_faults(value, &settings.faults)) {
      complain("VELMORA_NDK_FAULTS", value,
               "a comma-separated list of <camera>:<fault>, the fault one of permission-denied, "
               "in-use, disabled, disconnect=<frames>, error=<frames>, error-code=<1..5>, "
               "no-buffer=<frames>, no-buffer-frames=<frames>");
    }
  }
  if (const char* value = getenv("VELMORA_NDK_FPS")) {
    char* end = nullptr;
    const double fps = strtod(value, &end);
    // The whole value must be a number, so "30fps" fails. 0 passes, as does anything from 0.1 to
    // 240, so 0.05 is rejected.
    if (end != value && *end == '\0' && (fps == 0.0 || (fps >= 0.1 && fps <= 240.0))) {
      settings.fps = fps;
    } else {
      complain("VELMORA_NDK_FPS", value, "0 (a frame as soon as one is read) or 0.1 to 240");
    }
  }
  if (const char* value = getenv("VELMORA_NDK_CLOSED_CALLBACK")) {
    // Only an exact "caller" or "looper" is taken; any other value is reported and the default of
    // kCaller stays.
    if (strcmp(value, "caller") == 0) {
      settings.closed_on = ClosedCallbackThread::kCaller;
    } else if (strcmp(value, "looper") == 0) {
      settings.closed_on = ClosedCallbackThread::kLooper;
    } else {
      complain("VELMORA_NDK_CLOSED_CALLBACK", value, "caller or looper");
    }
  }
  return settings;
}

}  // namespace velmora::ndk
