// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the application's script sees of the extension besides the function
// names: the status event texts of InitCam, the log tag, and the range of
// white-balance modes.  Scripts compare against these texts, so they are
// written here once, for the extension and for every program that checks it.
#ifndef VELMORA_EXTENSION_SCRIPT_CONTRACT_H_
#define VELMORA_EXTENSION_SCRIPT_CONTRACT_H_

#include <cstdint>

#include "logging/extension_log.h"

namespace velmora::contract {

// Status event codes of InitCam.
constexpr char kEventCreated[] = "NativeCamEventCreated";
constexpr char kEventError[] = "NativeCamEventError";
// Levels: the preview sizes when the camera gives none, and a failed open.
constexpr char kLevelNoPreviewSizes[] = "NULL";
constexpr char kLevelError[] = "Error";

// The Android log tag of every line the extension writes.
constexpr const char* kLogTag = log::kTag;

// SetCamWhiteBalance passes modes 0 .. kWhiteBalanceModes - 1 on and ignores
// any other.
constexpr int32_t kWhiteBalanceModes = 8;

}  // namespace velmora::contract

#endif  // VELMORA_EXTENSION_SCRIPT_CONTRACT_H_
