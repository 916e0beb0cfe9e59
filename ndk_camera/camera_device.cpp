// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/camera_device.h"

#include "ndk_camera/misuse.h"

namespace velmora::ndk {

ACameraDevice* open_device(int camera, const ACameraDevice_StateCallbacks& callbacks) {
  CameraState& state = camera_state();
  auto device = std::make_unique<ACameraDevice>();
  device->camera = camera;
  device->id = camera_id(camera);
  device->callbacks = callbacks;
  device->alive = std::make_shared<bool>(true);
  device->looper = CallbackLooper::start();
  try {
    state.handles.add(device.get(), HandleKind::kDevice);
    // The producer looks at the device only once the caller's lock is
    // released.
    device->producer = std::thread(run_producer, device.get());
  } catch (...) {
    state.handles.remove(device.get());
    device->looper->finish();
    throw;
  }
  state.cameras[static_cast<std::size_t>(camera)].device = device.get();
  return device.release();
}

void close_device(ACameraDevice* device, Lock& lock) {
  CameraState& state = camera_state();
  if (ACameraCaptureSession* session = device->session) {
    if (!session->closed()) {
      report_misuse(
          "ACameraDevice_close: camera %s closed while its capture session is still open "
          "(close the session first)",
          device->id.c_str());
      close_session_by_device(session);
    }
  }
  device->stop = true;
  device->wake.notify_all();
  CameraRuntime& runtime = state.cameras[static_cast<std::size_t>(device->camera)];
  if (runtime.device == device) runtime.device = nullptr;
  state.handles.remove(device);
  lock.unlock();
  device->producer.join();
  lock.lock();
  // Device callbacks still queued are dropped from here on; session and
  // capture callbacks already queued are still delivered.
  *device->alive = false;
  lock.unlock();
  device->looper->finish();
  lock.lock();
  for (ACameraCaptureSession* session : device->sessions) session->device = nullptr;
  delete device;
}

}  // namespace velmora::ndk
