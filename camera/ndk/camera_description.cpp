// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "camera/ndk/camera_description.h"

#include <media/NdkImage.h>

#include <memory>

#include "camera/ndk/frame_sizes.h"

namespace velmora::camera {

namespace {

// The NDK's lists and metadata are freed however the description ends,
// a copy that runs out of memory included.
struct IdListFree {
  void operator()(ACameraIdList* ids) const { ACameraManager_deleteCameraIdList(ids); }
};
struct MetadataFree {
  void operator()(ACameraMetadata* metadata) const { ACameraMetadata_free(metadata); }
};

// The id of camera `index`, or nothing when there is no such camera.
std::optional<std::string> cameraId(ACameraManager* manager, int index) {
  ACameraIdList* list = nullptr;
  if (ACameraManager_getCameraIdList(manager, &list) != ACAMERA_OK || list == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<ACameraIdList, IdListFree> ids(list);
  if (index < 0 || index >= ids->numCameras || ids->cameraIds[index] == nullptr) {
    return std::nullopt;
  }
  return std::string(ids->cameraIds[index]);
}

// Each configuration is four int32 values: format, width, height, and
// whether it is an input.
std::vector<cv::Size> yuvOutputSizes(const ACameraMetadata* characteristics) {
  ACameraMetadata_const_entry entry{};
  if (ACameraMetadata_getConstEntry(characteristics, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS,
                                    &entry) != ACAMERA_OK ||
      entry.type != ACAMERA_TYPE_INT32) {
    return {};
  }
  std::vector<cv::Size> sizes;
  for (uint32_t i = 0; i + 3 < entry.count; i += 4) {
    const int32_t* configuration = entry.data.i32 + i;
    if (configuration[0] == AIMAGE_FORMAT_YUV_420_888 &&
        configuration[3] == ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT &&
        configuration[1] > 0 && configuration[2] > 0) {
      sizes.emplace_back(configuration[1], configuration[2]);
    }
  }
  return largestFirst(std::move(sizes));
}

std::vector<uint8_t> awbModes(const ACameraMetadata* characteristics) {
  ACameraMetadata_const_entry entry{};
  if (ACameraMetadata_getConstEntry(characteristics, ACAMERA_CONTROL_AWB_AVAILABLE_MODES, &entry) !=
          ACAMERA_OK ||
      entry.type != ACAMERA_TYPE_BYTE) {
    return {};
  }
  return {entry.data.u8, entry.data.u8 + entry.count};
}

}  // namespace

std::optional<CameraDescription> describeCamera(ACameraManager* manager, int index) {
  std::optional<std::string> id = cameraId(manager, index);
  if (!id) return std::nullopt;
  ACameraMetadata* metadata = nullptr;
  if (ACameraManager_getCameraCharacteristics(manager, id->c_str(), &metadata) != ACAMERA_OK ||
      metadata == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<ACameraMetadata, MetadataFree> characteristics(metadata);
  return CameraDescription{std::move(*id), yuvOutputSizes(characteristics.get()),
                           awbModes(characteristics.get())};
}

}  // namespace velmora::camera
