// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/callback_looper.h"

namespace velmora::ndk {

std::shared_ptr<CallbackLooper> CallbackLooper::start() {
  std::shared_ptr<CallbackLooper> looper(new CallbackLooper);
  std::lock_guard<std::mutex> lock(looper->mutex_);
  // The thread keeps its looper alive: a looper finished from its own
  // thread outlives the device that owned it.
  looper->thread_ = std::thread([self = looper] { self->run(); });
  looper->thread_id_ = looper->thread_.get_id();
  return looper;
}

void CallbackLooper::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
  changed_.notify_all();
}

void CallbackLooper::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
  }
  if (on_looper_thread()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void CallbackLooper::run() {
  {
    // Waits for start() to have recorded the thread's id.
    std::lock_guard<std::mutex> lock(mutex_);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return finishing_ || !tasks_.empty(); });
    if (tasks_.empty()) break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
  }
}

}  // namespace velmora::ndk
