// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// SetCamInfo and SetCamWhiteBalance: the script's arguments read and turned
// into the camera's switches and settings.
#include "camera/lifecycle.h"
#include "camera/settings.h"
#include "camera/switches.h"
#include "extension/argument_reader.h"
#include "extension/call_boundary.h"
#include "extension/script_contract.h"
#include "extension/script_functions.h"

extern "C" {

FREObject SetCamInfo(FREContext, void*, uint32_t argc, FREObject argv[]) {
  return velmora::containExceptions("SetCamInfo", [&] {
    const velmora::ArgumentReader args(argc, argv);
    // Converted in position order.  A setting whose argument is missing or
    // does not convert keeps its current value.
    int32_t width = 0;
    int32_t height = 0;
    double rotation = 0.0;
    int32_t flip = 0;
    int32_t overlay = 0;
    const bool hasWidth = args.int32(0, &width);
    const bool hasHeight = args.int32(1, &height);
    const bool hasRotation = args.float64(2, &rotation);
    const bool hasFlip = args.int32(3, &flip);
    const bool hasOverlay = args.int32(4, &overlay);

    velmora::camera::SwitchChange change;
    // An ordered comparison: 0.0, -0.0, negatives and NaN all switch it off.
    if (hasRotation) change.rotate = rotation > 0.0;
    if (hasFlip) change.flip = flip;
    if (hasOverlay) change.overlay = overlay > 0;
    velmora::camera::setSwitches(change);
    if (hasWidth && hasHeight) velmora::camera::applySize(width, height);
  });
}

FREObject SetCamWhiteBalance(FREContext, void*, uint32_t argc, FREObject argv[]) {
  return velmora::containExceptions("SetCamWhiteBalance", [&] {
    if (!velmora::camera::isRunning()) return;
    int32_t mode = -1;
    if (!velmora::ArgumentReader(argc, argv).int32(0, &mode)) return;
    if (mode < 0 || mode >= velmora::contract::kWhiteBalanceModes) return;
    velmora::camera::applyWhiteBalance(mode);
  });
}

}  // extern "C"
