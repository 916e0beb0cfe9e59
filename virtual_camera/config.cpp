// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "virtual_camera/config.h"

#include <linux/videodev2.h>
#include <stdlib.h>
#include <string.h>

#include <limits>

#include "stand_in_settings/setting_reader.h"

namespace velmora::vcam {
namespace {

using settings::SettingReader;

// The largest width or height a setting may ask for.
constexpr std::uint32_t kMaxSide = 1u << 16;

// Labels every complaint as coming from the virtual camera.
void complain(const char* name, const char* value, const char* expected) {
  settings::complain("velmora virtual camera", name, value, expected);
}

// Applies one "<device>:<fault>[=<value>]" entry; false if malformed.
bool apply_fault(SettingReader& in, Config& config) {
  std::uint32_t device = 0;
  // The device must be 0 to kMaxDevices - 1 (0 to 15), followed by ':'.
  if (!in.number(&device, kMaxDevices - 1) || !in.take(':')) return false;
  Faults& faults = config.faults[device];
  if (in.take("open")) {
    faults.open_fails = true;
    return true;
  }
  std::uint64_t* threshold = nullptr;
  if (in.take("disconnect")) threshold = &faults.disconnect_at;
  // Tried only when "disconnect" did not match, so at most one threshold is picked.
  if (threshold == nullptr && in.take("stall")) threshold = &faults.stall_at;
  if (threshold != nullptr) {
    *threshold = 0;
    // The "=N" part is optional: "0:stall=30" sets stall_at to 30, while "0:stall" leaves it at 0.
    return !in.take('=') || in.number(threshold, std::numeric_limits<std::uint64_t>::max());
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The size is turned into limits by bounded_limits, as velmora_vcam_limit_size does at run time.
  if (in.take("max-size=") && in.size(&width, &height, kMaxSide)) {
    faults.limits = bounded_limits(width, height);
    return true;
  }
  return false;
}

void read_faults(const char* name, const char* value, Config& config) {
  // Entries go into a copy, so a malformed list leaves config unchanged rather than half applied.
  Config candidate = config;
  SettingReader in{value};
  while (!in.done()) {
    if (!apply_fault(in, candidate) || !(in.done() || in.take(','))) {
      complain(name, value,
               "a comma-separated list of <device>:open, <device>:disconnect[=<frames>], "
               "<device>:stall[=<frames>] or <device>:max-size=<width>x<height>");
      return;
    }
  }
  config = candidate;
}

}  // namespace

Config config_from_environment() {
  Config config;
  if (const char* value = getenv("VELMORA_VCAM_DEVICES")) {
    SettingReader in{value};
    std::uint32_t devices = 0;
    // From 0 to kMaxDevices (16), as the message says.
    if (in.number(&devices, kMaxDevices) && in.done()) {
      config.devices = static_cast<int>(devices);
    } else {
      complain("VELMORA_VCAM_DEVICES", value, "a number from 0 to 16");
    }
  }
  if (const char* value = getenv("VELMORA_VCAM_SIZE")) {
    SettingReader in{value};
    FrameFormat requested = config.format;
    if (in.size(&requested.width, &requested.height, kMaxSide) && in.done()) {
      // The requested size is negotiated with default limits, so config.format holds what the
      // device will offer rather than the raw request.
      config.format = negotiate_format(requested, SizeLimits{});
    } else {
      complain("VELMORA_VCAM_SIZE", value, "<width>x<height>");
    }
  }
  if (const char* value = getenv("VELMORA_VCAM_FORMAT")) {
    if (strcmp(value, "BGR3") == 0 || strcmp(value, "YUYV") == 0) {
      // Negotiated again below with the size read above, since VELMORA_VCAM_SIZE is handled first.
      config.format.fourcc = v4l2_fourcc(value[0], value[1], value[2], value[3]);
      config.format = negotiate_format(config.format, SizeLimits{});
    } else {
      complain("VELMORA_VCAM_FORMAT", value, "BGR3 or YUYV");
    }
  }
  // Left unset, the pattern stays kGradient; the camera run tool sets "demo" unless the
  // environment names a pattern.
  if (const char* value = getenv("VELMORA_VCAM_PATTERN")) {
    if (strcmp(value, "gradient") == 0) {
      config.pattern = Pattern::kGradient;
    } else if (strcmp(value, "demo") == 0) {
      config.pattern = Pattern::kDemo;
    } else {
      complain("VELMORA_VCAM_PATTERN", value, "gradient or demo");
    }
  }
  if (const char* value = getenv("VELMORA_VCAM_FPS")) {
    SettingReader in{value};
    std::uint32_t fps = 0;
    // 0 turns pacing off; the upper bound is kMaxFps (240).
    if (in.number(&fps, kMaxFps) && in.done()) {
      config.fps = fps;
    } else {
      complain("VELMORA_VCAM_FPS", value, "a number from 0 (no pacing) to 240");
    }
  }
  if (const char* value = getenv("VELMORA_VCAM_FAULTS")) {
    read_faults("VELMORA_VCAM_FAULTS", value, config);
  }
  return config;
}

}  // namespace velmora::vcam
