// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The thread a camera device delivers its device, session and capture
// callbacks on, one after the other in the order posted, as the NDK's
// per-device looper does.
#ifndef VELMORA_NDK_CAMERA_CALLBACK_LOOPER_H_
#define VELMORA_NDK_CAMERA_CALLBACK_LOOPER_H_

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::ndk {

class CallbackLooper : public std::enable_shared_from_this<CallbackLooper> {
 public:
  static std::shared_ptr<CallbackLooper> start();

  void post(std::function<void()> task);
  bool on_looper_thread() const { return std::this_thread::get_id() == thread_id_; }

  // From another thread: runs every task posted until the queue is empty,
  // then ends the thread and joins it.  From a task on the looper itself:
  // the thread ends on its own once the queue is empty.
  void finish();

 private:
  CallbackLooper() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  // One allocation per task posted, whatever the queue holds: a deque's
  // block allocations would fall on the posting thread at moments that
  // depend on how far this thread has got, which the allocation sweeps of
  // the capture's tests cannot repeat.
  std::list<std::function<void()>> tasks_;
  bool finishing_ = false;
  std::thread thread_;
  std::thread::id thread_id_;
};

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CALLBACK_LOOPER_H_
