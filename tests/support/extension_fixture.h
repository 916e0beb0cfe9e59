// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Loads the extension through the desktop host for one test and gives typed
// access to its exported camera state.  Every test ends by checking that the
// extension broke none of the runtime's rules.
#ifndef VELMORA_TESTS_SUPPORT_EXTENSION_FIXTURE_H_
#define VELMORA_TESTS_SUPPORT_EXTENSION_FIXTURE_H_

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>
#if !defined(VELMORA_NDK_CAMERA)
#include <opencv2/videoio.hpp>
#endif

#include "extension/script_contract.h"
#include "host/host.h"
#include "test_support/build_paths.h"
#include "test_support/exported_state.h"

namespace velmora::testing {

using host::Value;

// The library the tests load: the build's own, or another build of it named
// by VELMORA_EXTENSION_LIBRARY (the copy linked against the runtime library).
inline std::string extensionPath() {
  const char* other = std::getenv("VELMORA_EXTENSION_LIBRARY");
  return other != nullptr && *other != '\0' ? other : build_paths::extensionLibrary();
}

// `path` with every link and relative step resolved, or "" when it names no file.
inline std::string resolvedPath(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return "";
  std::string result(resolved);
  free(resolved);
  return result;
}

// The file a symbol was loaded from, resolved, or "" when unknown.
inline std::string loadedFrom(const void* symbol) {
  Dl_info info{};
  if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return "";
  return resolvedPath(info.dli_fname);
}

class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = extensionPath();
    extension_ = host::Extension::load(path);
    EXPECT_EQ(loadedFrom(extension_->symbol("ExtInitializer")), resolvedPath(path.c_str()))
        << "another copy of the library answered for " << path;
    context_ = &extension_->createContext("camera");
    state_.emplace(*extension_);
  }

  void TearDown() override { EXPECT_THAT(host::misuse(), ::testing::IsEmpty()); }

  host::Extension& extension() { return *extension_; }
  // Unloads the library as the runtime does at the end; the state's
  // accessors must not be used afterwards.
  void unload() {
    state_.reset();
    extension_.reset();
    context_ = nullptr;
  }
  host::Context& context() { return *context_; }

  FREObject call(const std::string& name, const std::vector<Value>& args = {}) {
    return context_->call(name, args);
  }
  void initCam(int32_t index) { call("InitCam", {Value::integer(index)}); }
  void releaseCam() { call("ReleaseCam"); }
  void setCamInfo(int32_t width, int32_t height, double rotation, int32_t flip, int32_t overlay) {
    call("SetCamInfo", {Value::integer(width), Value::integer(height), Value::number(rotation),
                        Value::integer(flip), Value::integer(overlay)});
  }

  test_support::ExportedState& state() { return *state_; }
  bool& running() { return state_->running; }
  bool& rotation() { return state_->rotation; }
  bool& debugModel() { return state_->overlay; }
  int32_t& flip() { return state_->flip; }
  double& cameraWidth() { return state_->width; }
  double& cameraHeight() { return state_->height; }
  cv::Mat& frameBuffer() { return state_->frameBuffer; }
#if !defined(VELMORA_NDK_CAMERA)
  // OpenCV's capture; the NDK camera's capture is the extension's own type,
  // whose code the library does not export to tests.
  cv::VideoCapture& camera() { return extension_->variable<cv::VideoCapture>("mCamera"); }
#endif

  // Names of the runtime operations the extension called, in order.
  static std::vector<std::string> operationNames() {
    std::vector<std::string> names;
    for (const auto& op : host::operations()) names.push_back(op.operation);
    return names;
  }

 private:
  std::unique_ptr<host::Extension> extension_;
  host::Context* context_ = nullptr;
  std::optional<test_support::ExportedState> state_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTS_SUPPORT_EXTENSION_FIXTURE_H_
