// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// libFuzzer target: random sequences of the five extension functions, called
// through the desktop host with random argument kinds and counts, on cameras
// of random sizes and layouts that fail at random moments (camera_rig.h).
// Every call is checked (call_checks.h).
//
// An input is read front to back (a used-up input reads as zeros):
//   byte 0     the cameras and how they deliver (CameraRig::startInput)
//   then up to kMaxSteps steps, each an op byte and its payload:
//     op & 7   0 InitCam, 1 SetCamInfo, 2 GrabData, 3 ReleaseCam,
//              4 SetCamWhiteBalance: op >> 4 below 8 passes the function's
//              own argument count, otherwise op >> 4 minus 8 (0..7); each
//              argument is a value (script_values.h)
//              5 a fault, one byte.  Below 0x80 a camera fault
//              (CameraRig::injectFault).  From 0x80 an allocation fault: the
//              next byte plus one names the allocation of the next extension
//              call that fails.
//              6 the camera delivers differently from now on, one byte
//              (CameraRig::reconfigure)
//              7 SetCamInfo with well-formed small arguments, three bytes
//     op bit 3 which of the two contexts makes the call
//
// The extension is loaded once per process, as the runtime loads it.  Each
// input ends with ReleaseCam and a SetCamInfo that switches rotation, flip
// and overlay off, which returns the camera state to what loading leaves
// (closed, no frame buffer, size 0, switches 0); the next input then clears
// the virtual camera's faults and sets its limits.  What the extension keeps
// beyond that state (the overlay's pixels for the last frame size) carries
// over, so a crash found after a long run may need the inputs before it.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc_faults/alloc_faults.h"
#include "fuzz/call_checks.h"
#include "fuzz/camera_rig.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/script_values.h"
#include "host/host.h"
#include "test_support/build_paths.h"

namespace velmora::fuzz {

namespace {

using host::Value;

constexpr size_t kMaxSteps = 32;
// Contexts are replaced this often so that their event lists stay short.
constexpr uint64_t kInputsPerContext = 1024;

struct Function {
  const char* name;
  uint32_t argc;
};

constexpr Function kFunctions[] = {{"InitCam", 1},
                                   {"SetCamInfo", 5},
                                   {"GrabData", 1},
                                   {"ReleaseCam", 0},
                                   {"SetCamWhiteBalance", 1}};

class Harness {
 public:
  Harness()
      : extension_(host::Extension::load(build_paths::extensionLibrary())),
        state_(*extension_),
        rig_(*extension_),
        checks_(state_, rig_) {
    for (host::Context*& context : contexts_) context = &extension_->createContext("camera");
    host::setExtensionCodeHooks({&alloc_faults::enterCounted, &alloc_faults::leaveCounted});
  }

  void run(FuzzInput& in) {
    if (++inputs_ % kInputsPerContext == 0) renewContexts();
    rig_.startInput(in.byte());
    for (size_t i = 0; i < kMaxSteps && !in.empty(); ++i) step(in);
    checks_.call(*contexts_[0], "ReleaseCam", {});
    checks_.call(*contexts_[0], "SetCamInfo",
                 {Value::integer(0), Value::integer(0), Value::number(0.0), Value::integer(0),
                  Value::integer(0)});
  }

 private:
  void step(FuzzInput& in) {
    const uint8_t op = in.byte();
    host::Context& context = *contexts_[(op >> 3) & 1];
    switch (op & 7) {
      case 5: {
        const uint8_t b = in.byte();
        if (b & 0x80) {
          checks_.failAllocationOfNextCall(uint64_t{in.byte()} + 1);
        } else {
          rig_.injectFault(b);
        }
        break;
      }
      case 6:
        rig_.reconfigure(in.byte());
        break;
      case 7: {
        const int32_t width = in.byte();
        const int32_t height = in.byte();
        const uint8_t b = in.byte();
        checks_.call(context, "SetCamInfo",
                     {Value::integer(width), Value::integer(height), Value::number(b & 1),
                      Value::integer((b >> 1) % 3 - 1), Value::integer((b >> 3) & 1)});
        break;
      }
      default: {
        const Function& function = kFunctions[op & 7];
        const uint32_t count = op >> 4;
        const uint32_t argc = count < 8 ? function.argc : count - 8;
        std::vector<Value> args;
        for (uint32_t i = 0; i < argc; ++i) args.push_back(decodeValue(in, expectedFrame()));
        checks_.call(context, function.name, args);
      }
    }
  }

  // The size the next grab should deliver, as the script sees it: what the
  // open camera is set to deliver, turned when rotation is on; when the rig
  // cannot tell, the frame buffer's.
  FrameSize expectedFrame() const {
    if (const std::optional<FrameSize> size = rig_.deliveringSize()) {
      return state_.rotation ? FrameSize{size->height, size->width} : *size;
    }
    return {uint32_t(state_.frameBuffer.cols), uint32_t(state_.frameBuffer.rows)};
  }

  // The design never frees a context's function table.  The harness keeps
  // every table it was handed, as the runtime may, so that LeakSanitizer's
  // check after an input does not report them; any other loss still shows.
  void renewContexts() {
    for (host::Context*& context : contexts_) {
      keptTables_.push_back(context->table());
      extension_->disposeContext(*context);
      context = &extension_->createContext("camera");
    }
  }

  std::unique_ptr<host::Extension> extension_;
  test_support::ExportedState state_;
  CameraRig rig_;
  CallChecks checks_;
  host::Context* contexts_[2] = {};
  std::vector<const FRENamedFunction*> keptTables_;
  uint64_t inputs_ = 0;
};

// Lives as long as the process, as the extension does in an application.
Harness* harness = nullptr;

}  // namespace

}  // namespace velmora::fuzz

// libFuzzer's entry points, which it declares nowhere for the harness.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmora::fuzz::CameraRig::prepareEnvironment();
  velmora::fuzz::harness = new velmora::fuzz::Harness;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora::fuzz::FuzzInput in(data, size);
  velmora::fuzz::harness->run(in);
  return 0;
}
