// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The extension loaded through the desktop host for one case of a camera
// suite, against this build's camera (test_camera.h): the camera is set up
// before the library is loaded and, with the NDK camera, checked after it is
// unloaded for anything misused or left allocated.
#ifndef VELMORA_TESTS_SUPPORT_CAMERA_SUITE_FIXTURE_H_
#define VELMORA_TESTS_SUPPORT_CAMERA_SUITE_FIXTURE_H_

#include "tests/support/extension_fixture.h"
#include "tests/support/test_camera.h"

namespace velmora::testing {

class CameraSuiteTest : public ExtensionTest {
 protected:
  // `cameras`: how many cameras the suite counts on; 0 for none.
  explicit CameraSuiteTest(int cameras = 1) : cameras_(cameras) {}

  void SetUp() override {
    TestCamera::setUp(cameras_);
    if (HasFatalFailure()) return;
    ExtensionTest::SetUp();
  }

  void TearDown() override {
    ExtensionTest::TearDown();
#if defined(VELMORA_NDK_CAMERA)
    unload();
    TestCamera::tearDown();
#endif
  }

  // Whether the extension's capture holds a device open.
  bool captureOpen() {
#if defined(VELMORA_NDK_CAMERA)
    return TestCamera::openDevices() > 0;
#else
    return camera().isOpened();
#endif
  }

  // GrabData with `args`, a frame made ready for it first.
  FREObject grabWith(const std::vector<Value>& args) {
    TestCamera::frameReady();
    return call("GrabData", args);
  }

 private:
  int cameras_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTS_SUPPORT_CAMERA_SUITE_FIXTURE_H_
