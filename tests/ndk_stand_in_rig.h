// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A capture on the NDK camera done the careful way, for the stand-in's own
// tests: every object made and released in the documented order, and every
// callback recorded with the thread it came on.
#ifndef VELMORA_TESTS_NDK_STAND_IN_RIG_H_
#define VELMORA_TESTS_NDK_STAND_IN_RIG_H_

#include <camera/NdkCameraCaptureSession.h>
#include <camera/NdkCameraDevice.h>
#include <camera/NdkCameraManager.h>
#include <media/NdkImageReader.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {

// Everything the callbacks saw, in order.
class CallbackLog {
 public:
  struct Entry {
    std::string what;
    std::thread::id thread;
    std::int64_t value;
  };

  void add(const std::string& what, std::int64_t value = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{what, std::this_thread::get_id(), value});
    changed_.notify_all();
  }

  int count(const std::string& what) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Entry& e : entries_) n += e.what == what ? 1 : 0;
    return n;
  }

  // Waits until `what` was logged at least `times` times.
  bool wait_for(const std::string& what, int times = 1,
                std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      int n = 0;
      for (const Entry& e : entries_) n += e.what == what ? 1 : 0;
      return n >= times;
    });
  }

  std::vector<Entry> entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
};

class StandInRig {
 public:
  StandInRig();
  ~StandInRig();
  StandInRig(const StandInRig&) = delete;
  StandInRig& operator=(const StandInRig&) = delete;

  // Opens the camera, a YUV_420_888 reader of width x height and a session
  // with one preview request targeting it.  Returns the first status that
  // was not OK.
  camera_status_t open(const char* camera_id, int width, int height, int max_images = 2);
  camera_status_t start_repeating();
  // Releases everything that exists, in the order a careful capture does.
  void release();

  // Called on the session's onClosed, on whatever thread delivers it.
  std::function<void()> on_closed;

  CallbackLog log;
  ACameraManager* manager = nullptr;
  ACameraDevice* device = nullptr;
  AImageReader* reader = nullptr;
  ANativeWindow* window = nullptr;
  ACaptureSessionOutput* output = nullptr;
  ACaptureSessionOutputContainer* container = nullptr;
  ACameraCaptureSession* session = nullptr;
  ACaptureRequest* request = nullptr;
  ACameraOutputTarget* target = nullptr;
  ACameraDevice_StateCallbacks device_callbacks{};
  ACameraCaptureSession_stateCallbacks session_callbacks{};
  ACameraCaptureSession_captureCallbacks capture_callbacks{};
  AImageReader_ImageListener image_listener{};
};

}  // namespace velmora::test

#endif  // VELMORA_TESTS_NDK_STAND_IN_RIG_H_
