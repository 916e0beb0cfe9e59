// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// InitCam and ReleaseCam, and the report of an open.
#include "camera/lifecycle.h"
#include "extension/argument_reader.h"
#include "extension/call_boundary.h"
#include "extension/script_contract.h"
#include "extension/script_functions.h"
#include "logging/extension_log.h"

namespace {

const uint8_t* text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

}  // namespace

extern "C" {

FREObject InitCam(FREContext ctx, void*, uint32_t argc, FREObject argv[]) {
  return velmora::containExceptions("InitCam", [&] {
    namespace contract = velmora::contract;
    // An index the runtime cannot convert opens the first camera.
    int32_t index = 0;
    velmora::ArgumentReader(argc, argv).int32(0, &index);

    const velmora::camera::Opening opening = velmora::camera::reopen(index);
    if (opening.opened) {
      const char* level =
          opening.previewSizes != nullptr ? opening.previewSizes : contract::kLevelNoPreviewSizes;
      FREDispatchStatusEventAsync(ctx, text(contract::kEventCreated), text(level));
      return;
    }
    velmora::log::info("Error! cameraID=%d cannt open device!!", index);
    FREDispatchStatusEventAsync(ctx, text(contract::kEventError), text(contract::kLevelError));
  });
}

FREObject ReleaseCam(FREContext, void*, uint32_t, FREObject[]) {
  return velmora::containExceptions("ReleaseCam", [] { velmora::camera::closeAndForget(); });
}

}  // extern "C"
