// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// What the NDK's callback threads tell the capture: a camera device lost
// (disconnected or failed), images arriving at the reader, capture sessions
// closed.  The NDK calls back on threads of its own, one looper per device
// and one per image reader, and, in the API 24 implementation, onClosed
// inside ACameraCaptureSession_close on the caller's thread.  So every field
// here is behind one mutex that nobody holds across a call into the NDK, and
// no callback does more than update a field and wake the waiting reader.
//
// One hub serves one opening of a device: its address is the context of the
// device's, its sessions' and its readers' callbacks.  The capture holds it
// while the device and readers exist; beyond that the hub keeps itself alive
// until the last session it was given to has called onClosed, which may come
// after the capture has let go of everything else.
#ifndef VELMORA_CAMERA_NDK_CALLBACK_HUB_H_
#define VELMORA_CAMERA_NDK_CALLBACK_HUB_H_

#include <camera/NdkCameraCaptureSession.h>
#include <camera/NdkCameraDevice.h>
#include <media/NdkImageReader.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace velmora::camera {

class CallbackHub : public std::enable_shared_from_this<CallbackHub> {
 public:
  using Clock = std::chrono::steady_clock;

  // The callback records, each with this hub as its context.  The NDK copies
  // them, so they need not outlive the call they are passed to.
  ACameraDevice_StateCallbacks deviceCallbacks();
  ACameraCaptureSession_stateCallbacks sessionCallbacks();
  AImageReader_ImageListener imageListener();

  // Around ACameraDevice_createCaptureSession: a session that will call
  // onClosed keeps the hub alive until it does; a session that was not
  // created never will.
  void sessionOpening();
  void sessionNotCreated();

  // How many times a reader has said an image is available.
  uint64_t imagesSignalled();
  // Waits until more images than `seen` have been signalled, the device is
  // lost, or `until` passes.
  void waitForImage(uint64_t seen, Clock::time_point until);
  // The device disconnected or reported an error: it delivers nothing more
  // and must be opened again.
  bool deviceLost();
  // Waits until every session given to the hub has called onClosed, which
  // it does once its last capture in flight has ended, or `until` passes.
  void waitForSessionsClosed(Clock::time_point until);

 private:
  static void onDisconnected(void* context, ACameraDevice* device);
  static void onError(void* context, ACameraDevice* device, int error);
  static void onSessionClosed(void* context, ACameraCaptureSession* session);
  static void onSessionReady(void* context, ACameraCaptureSession* session);
  static void onSessionActive(void* context, ACameraCaptureSession* session);
  static void onImageAvailable(void* context, AImageReader* reader);

  void markLost();
  void sessionGone();

  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t imagesSignalled_ = 0;
  bool deviceLost_ = false;
  int sessionsOpen_ = 0;
  // Set while sessionsOpen_ > 0: the hub itself, for the sessions' onClosed.
  std::shared_ptr<CallbackHub> keepAlive_;
};

}  // namespace velmora::camera

#endif  // VELMORA_CAMERA_NDK_CALLBACK_HUB_H_
