// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The five functions the application's script calls through the function
// table, exported under their table names.  Each reads its arguments through
// the runtime bridge, works on the one camera and returns the null object.
#ifndef VELMORA_EXTENSION_SCRIPT_FUNCTIONS_H_
#define VELMORA_EXTENSION_SCRIPT_FUNCTIONS_H_

#include <cstdint>

#include "camera/export.h"
#include "extension/runtime_bridge.h"

extern "C" {

VELMORA_EXPORT FREObject InitCam(FREContext ctx, void* functionData, uint32_t argc,
                                 FREObject argv[]);
VELMORA_EXPORT FREObject SetCamInfo(FREContext ctx, void* functionData, uint32_t argc,
                                    FREObject argv[]);
VELMORA_EXPORT FREObject GrabData(FREContext ctx, void* functionData, uint32_t argc,
                                  FREObject argv[]);
VELMORA_EXPORT FREObject ReleaseCam(FREContext ctx, void* functionData, uint32_t argc,
                                    FREObject argv[]);
VELMORA_EXPORT FREObject SetCamWhiteBalance(FREContext ctx, void* functionData, uint32_t argc,
                                            FREObject argv[]);
}

#endif  // VELMORA_EXTENSION_SCRIPT_FUNCTIONS_H_
