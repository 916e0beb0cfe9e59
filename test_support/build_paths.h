// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Where this build folder put the programs and libraries that its tests, the
// fuzzer, the benchmarks and the command load or start.  The answers are
// compiled from a file the build generates (build_paths.cpp.in), not passed
// as compiler flags: so no other file's compilation sees the build folder's
// path, and the compiler cache serves every other file to a clone of the
// project in another folder.
#ifndef VELMORA_TEST_SUPPORT_BUILD_PATHS_H_
#define VELMORA_TEST_SUPPORT_BUILD_PATHS_H_

#include <string>
#include <vector>

namespace velmora::build_paths {

// lib/libVelmoraNativeCamera.so: the extension with this build's capture.
const char* extensionLibrary();
// lib/libvelmora_virtual_camera.so, the preloadable virtual camera.
const char* virtualCameraLibrary();
// bin/velmora-camera-run.
const char* cameraRunCommand();
// The tests' probe extension, which breaks the runtime's rules on purpose;
// "" in a build folder without it (VELMORA_CAPTURE_SUITES_ONLY).
const char* probeExtensionLibrary();
// The project's README.md.
const char* readme();
// The NDK camera stand-in's libcamera2ndk.so when this build's extension
// captures through the NDK camera, else nullptr.
const char* ndkCameraLibrary();
// The words to put before a program's path and arguments to start a program
// of this build: qemu-user's command line in a build for another processor,
// whose programs the kernel cannot start; empty where it can.
std::vector<std::string> emulatorCommand();

}  // namespace velmora::build_paths

#endif  // VELMORA_TEST_SUPPORT_BUILD_PATHS_H_
