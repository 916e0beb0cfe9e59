// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/callback_hub.h"

#include <utility>

namespace velmora::camera {

namespace {

CallbackHub& hubOf(void* context) { return *static_cast<CallbackHub*>(context); }

}  // namespace

ACameraDevice_StateCallbacks CallbackHub::deviceCallbacks() {
  return {this, &CallbackHub::onDisconnected, &CallbackHub::onError};
}

ACameraCaptureSession_stateCallbacks CallbackHub::sessionCallbacks() {
  return {this, &CallbackHub::onSessionClosed, &CallbackHub::onSessionReady,
          &CallbackHub::onSessionActive};
}

AImageReader_ImageListener CallbackHub::imageListener() {
  return {this, &CallbackHub::onImageAvailable};
}

void CallbackHub::sessionOpening() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sessionsOpen_++ == 0) keepAlive_ = shared_from_this();
}

void CallbackHub::sessionNotCreated() { sessionGone(); }

uint64_t CallbackHub::imagesSignalled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return imagesSignalled_;
}

void CallbackHub::waitForImage(uint64_t seen, Clock::time_point until) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_until(lock, until, [&] { return imagesSignalled_ != seen || deviceLost_; });
}

bool CallbackHub::deviceLost() {
  std::lock_guard<std::mutex> lock(mutex_);
  return deviceLost_;
}

void CallbackHub::waitForSessionsClosed(Clock::time_point until) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_until(lock, until, [&] { return sessionsOpen_ == 0; });
}

void CallbackHub::markLost() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    deviceLost_ = true;
  }
  changed_.notify_all();
}

void CallbackHub::sessionGone() {
  // Declared first, destroyed last: when this was the last session and the
  // capture has already let go, the hub ends here, after its last use.
  std::shared_ptr<CallbackHub> last;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--sessionsOpen_ == 0) last = std::move(keepAlive_);
  }
  changed_.notify_all();
}

void CallbackHub::onDisconnected(void* context, ACameraDevice*) { hubOf(context).markLost(); }

void CallbackHub::onError(void* context, ACameraDevice*, int) {
  // Every device error leaves the device unusable until it is opened again.
  hubOf(context).markLost();
}

void CallbackHub::onSessionClosed(void* context, ACameraCaptureSession*) {
  hubOf(context).sessionGone();
}

// The NDK reports these session states; frames are awaited through the
// reader, so they change nothing here.
void CallbackHub::onSessionReady(void*, ACameraCaptureSession*) {}
void CallbackHub::onSessionActive(void*, ACameraCaptureSession*) {}

void CallbackHub::onImageAvailable(void* context, AImageReader*) {
  CallbackHub& hub = hubOf(context);
  {
    std::lock_guard<std::mutex> lock(hub.mutex_);
    ++hub.imagesSignalled_;
  }
  hub.changed_.notify_all();
}

}  // namespace velmora::camera
