// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// GrabData: the camera's next frame into the script's bitmap.
#include "camera/frame_source.h"
#include "camera/lifecycle.h"
#include "extension/argument_reader.h"
#include "extension/call_boundary.h"
#include "extension/script_functions.h"

extern "C" {

FREObject GrabData(FREContext, void*, uint32_t argc, FREObject argv[]) {
  return velmora::containExceptions("GrabData", [&] {
    if (!velmora::camera::isRunning()) return;
    const velmora::FramePass pass = velmora::camera::prepareNextFrame();
    // The frame goes to the bitmap between one acquire and one release, with
    // nothing but the pass in between.  A bitmap that cannot be acquired (no
    // argument, not a bitmap) is not released; the frame buffer is oriented
    // all the same.
    const velmora::ArgumentReader args(argc, argv);
    FREBitmapData2 descriptor{};
    if (!args.has(0) || FREAcquireBitmapData2(args.object(0), &descriptor) != FRE_OK) {
      pass.finish({});
      return;
    }
    pass.finish({descriptor.bits32, descriptor.width, descriptor.height, descriptor.lineStride32});
    FREReleaseBitmapData(args.object(0));
  });
}

}  // extern "C"
