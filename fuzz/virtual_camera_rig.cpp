// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The fuzzer's camera in a build on OpenCV's capture: two preloaded virtual
// devices that draw the gradient pattern in BGR at random sensor limits and
// disappear, stall or refuse to open at random moments.
//
// Bytes: the setup byte and a reconfiguration (bit 0 the device, the rest
// the limit) pick a sensor limit from kLimits; a fault byte names the device
// (bit 0), what happens ((byte >> 1) % 4: a disconnect or a stall after
// (byte >> 3) % 8 more frames, an open that fails, the faults cleared).
#include <cstdlib>
#include <iterator>
#include <string>

#include <opencv2/videoio.hpp>

#include "fuzz/camera_rig.h"
#include "fuzz/virtual_camera_link.h"

namespace velmora::fuzz {

namespace {

struct Limit {
  uint32_t width, height;
};

// Mostly small frames, so that inputs stay fast; the largest keeps a grab's
// memory (frame, turned frame, bitmap) around 30 MB.
constexpr Limit kLimits[] = {
    {16, 16},  {17, 33},  {32, 24},   {33, 17},   {48, 64},   {64, 48},   {80, 60},   {96, 16},
    {100, 75}, {120, 90}, {128, 128}, {160, 120}, {240, 180}, {320, 240}, {640, 480}, {1920, 1080}};

void setDefault(const char* name, const char* value) { setenv(name, value, /*overwrite=*/0); }

}  // namespace

struct CameraRig::Parts {
  explicit Parts(const host::Extension& extension)
      : camera(extension.variable<cv::VideoCapture>("mCamera")) {}

  VirtualCameraLink vcam;
  cv::VideoCapture& camera;
};

void CameraRig::prepareEnvironment() {
  setDefault("VELMORA_VCAM_DEVICES", "2");
  // The checks read the frame number from the gradient pattern in BGR.
  setenv("VELMORA_VCAM_PATTERN", "gradient", 1);
  setenv("VELMORA_VCAM_FORMAT", "BGR3", 1);
  // A stalled read gives up at once instead of after ten seconds.
  setDefault("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT", "0");
  // An index from 1700 to 1799 names OpenCV's gphoto2 backend, which
  // Debian's desktop OpenCV has and OpenCV for Android does not; it loses
  // about 22 KB of libusb device lists on every camera it fails to open.
  setDefault("OPENCV_VIDEOIO_PRIORITY_GPHOTO2", "0");
}

CameraRig::CameraRig(const host::Extension& extension)
    : parts_(std::make_unique<Parts>(extension)) {
  if (parts_->vcam.device_count() != 2) {
    std::fprintf(stderr, "two virtual devices expected (VELMORA_VCAM_DEVICES=2)\n");
    std::abort();
  }
}

CameraRig::~CameraRig() = default;

void CameraRig::startInput(uint8_t setup) {
  const Limit limit = kLimits[setup % std::size(kLimits)];
  for (int device = 0; device < 2; ++device) {
    parts_->vcam.clear_faults(device);
    parts_->vcam.limit_size(device, limit.width, limit.height);
  }
}

void CameraRig::injectFault(uint8_t fault) {
  const int device = fault & 1;
  const uint64_t afterFrames = (fault >> 3) % 8;
  switch ((fault >> 1) % 4) {
    case 0:
      parts_->vcam.inject_fault(device, VELMORA_VCAM_FAULT_DISCONNECT, afterFrames);
      break;
    case 1:
      parts_->vcam.inject_fault(device, VELMORA_VCAM_FAULT_STALL, afterFrames);
      break;
    case 2:
      parts_->vcam.inject_fault(device, VELMORA_VCAM_FAULT_OPEN, 0);
      break;
    default:
      parts_->vcam.clear_faults(device);
  }
}

void CameraRig::reconfigure(uint8_t change) {
  const Limit limit = kLimits[(change >> 1) % std::size(kLimits)];
  parts_->vcam.limit_size(change & 1, limit.width, limit.height);
}

// What the open device was last set to.
std::optional<FrameSize> CameraRig::deliveringSize() const {
  for (int device = 0; device < 2; ++device) {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fourcc = 0;
    if (parts_->vcam.open_descriptors(device) > 0 &&
        parts_->vcam.last_format(device, &width, &height, &fourcc) == 0) {
      return FrameSize{width, height};
    }
  }
  return std::nullopt;
}

std::string CameraRig::checkCamera(bool running) const {
  if (running != parts_->camera.isOpened()) {
    return "mCamIsRunning disagrees with the capture being open";
  }
  return "";
}

// The gradient pattern's red byte is the frame number, the same in every
// pixel; the overlay's text changes some pixels, so only a frame without it
// is checked.
std::string CameraRig::checkDelivered(const cv::Mat& frameBuffer,
                                      const DeliverySettings& settings) const {
  if (settings.overlay) return "";
  const int channels = frameBuffer.channels();
  const uint8_t frameNumber = frameBuffer.ptr<uint8_t>(0)[2];
  for (int y = 0; y < frameBuffer.rows; ++y) {
    const uint8_t* pixel = frameBuffer.ptr<uint8_t>(y);
    for (int x = 0; x < frameBuffer.cols; ++x, pixel += channels) {
      if (pixel[2] != frameNumber) {
        return "the frame buffer mixes frames " + std::to_string(frameNumber) + " and " +
               std::to_string(pixel[2]);
      }
    }
  }
  return "";
}

}  // namespace velmora::fuzz
