// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "ndk_camera/camera_metadata.h"

#include <camera/NdkCameraDevice.h>
#include <media/NdkImage.h>
#include <string.h>

namespace velmora::ndk {
namespace {

// Gives the bytes per value of an ACAMERA_TYPE_* code, and set_entry multiplies it by the count to
// size the copy. Any code not listed here falls to 8, so an unknown type is sized as a wide one
// rather than rejected.
std::size_t element_size(std::uint8_t type) {
  switch (type) {
    case ACAMERA_TYPE_BYTE:
      return 1;
    case ACAMERA_TYPE_INT32:
    case ACAMERA_TYPE_FLOAT:
      return 4;
    default:  // int64, double, rational
      return 8;
  }
}

// One row of the lookup table. tag_info returns a pointer into the row itself, and the table is a
// namespace-scope constant, so that pointer stays valid for the whole run.
struct KnownTag {
  std::uint32_t tag;
  TagInfo info;
};

// The NDK type codes, narrowed to the uint8_t that TagInfo and MetadataEntry store, so each table
// row fits on one line.
constexpr std::uint8_t kByte = ACAMERA_TYPE_BYTE;
constexpr std::uint8_t kInt32 = ACAMERA_TYPE_INT32;
constexpr std::uint8_t kFloat = ACAMERA_TYPE_FLOAT;
constexpr std::uint8_t kInt64 = ACAMERA_TYPE_INT64;
constexpr std::uint8_t kRational = ACAMERA_TYPE_RATIONAL;

// The tags this library knows. The bool is true for controls an application may put in a request,
// such as AE mode or crop region. It is false for characteristics and result states, such as lens
// facing or AF state. set_values reads each tag's type from this table, so every tag that
// characteristics or template_settings writes must be listed here.
const KnownTag kKnownTags[] = {
    {ACAMERA_CONTROL_AE_ANTIBANDING_MODE, {kByte, true}},
    {ACAMERA_CONTROL_AE_EXPOSURE_COMPENSATION, {kInt32, true}},
    {ACAMERA_CONTROL_AE_LOCK, {kByte, true}},
    {ACAMERA_CONTROL_AE_MODE, {kByte, true}},
    {ACAMERA_CONTROL_AE_REGIONS, {kInt32, true}},
    {ACAMERA_CONTROL_AE_TARGET_FPS_RANGE, {kInt32, true}},
    {ACAMERA_CONTROL_AE_PRECAPTURE_TRIGGER, {kByte, true}},
    {ACAMERA_CONTROL_AF_MODE, {kByte, true}},
    {ACAMERA_CONTROL_AF_REGIONS, {kInt32, true}},
    {ACAMERA_CONTROL_AF_TRIGGER, {kByte, true}},
    {ACAMERA_CONTROL_AWB_LOCK, {kByte, true}},
    {ACAMERA_CONTROL_AWB_MODE, {kByte, true}},
    {ACAMERA_CONTROL_AWB_REGIONS, {kInt32, true}},
    {ACAMERA_CONTROL_CAPTURE_INTENT, {kByte, true}},
    {ACAMERA_CONTROL_EFFECT_MODE, {kByte, true}},
    {ACAMERA_CONTROL_MODE, {kByte, true}},
    {ACAMERA_CONTROL_SCENE_MODE, {kByte, true}},
    {ACAMERA_CONTROL_VIDEO_STABILIZATION_MODE, {kByte, true}},
    {ACAMERA_CONTROL_AE_AVAILABLE_ANTIBANDING_MODES, {kByte, false}},
    {ACAMERA_CONTROL_AE_AVAILABLE_MODES, {kByte, false}},
    {ACAMERA_CONTROL_AE_AVAILABLE_TARGET_FPS_RANGES, {kInt32, false}},
    {ACAMERA_CONTROL_AE_COMPENSATION_RANGE, {kInt32, false}},
    {ACAMERA_CONTROL_AE_COMPENSATION_STEP, {kRational, false}},
    {ACAMERA_CONTROL_AF_AVAILABLE_MODES, {kByte, false}},
    {ACAMERA_CONTROL_AVAILABLE_EFFECTS, {kByte, false}},
    {ACAMERA_CONTROL_AVAILABLE_SCENE_MODES, {kByte, false}},
    {ACAMERA_CONTROL_AVAILABLE_VIDEO_STABILIZATION_MODES, {kByte, false}},
    {ACAMERA_CONTROL_AWB_AVAILABLE_MODES, {kByte, false}},
    {ACAMERA_CONTROL_MAX_REGIONS, {kInt32, false}},
    {ACAMERA_CONTROL_AE_STATE, {kByte, false}},
    {ACAMERA_CONTROL_AF_STATE, {kByte, false}},
    {ACAMERA_CONTROL_AWB_STATE, {kByte, false}},
    {ACAMERA_CONTROL_AE_LOCK_AVAILABLE, {kByte, false}},
    {ACAMERA_CONTROL_AWB_LOCK_AVAILABLE, {kByte, false}},
    {ACAMERA_CONTROL_AVAILABLE_MODES, {kByte, false}},
    {ACAMERA_FLASH_MODE, {kByte, true}},
    {ACAMERA_JPEG_ORIENTATION, {kInt32, true}},
    {ACAMERA_JPEG_QUALITY, {kByte, true}},
    {ACAMERA_LENS_FACING, {kByte, false}},
    {ACAMERA_REQUEST_AVAILABLE_CAPABILITIES, {kByte, false}},
    {ACAMERA_SCALER_CROP_REGION, {kInt32, true}},
    {ACAMERA_SCALER_AVAILABLE_MAX_DIGITAL_ZOOM, {kFloat, false}},
    {ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS, {kInt32, false}},
    {ACAMERA_SCALER_AVAILABLE_MIN_FRAME_DURATIONS, {kInt64, false}},
    {ACAMERA_SENSOR_EXPOSURE_TIME, {kInt64, true}},
    {ACAMERA_SENSOR_FRAME_DURATION, {kInt64, true}},
    {ACAMERA_SENSOR_SENSITIVITY, {kInt32, true}},
    {ACAMERA_SENSOR_ORIENTATION, {kInt32, false}},
    {ACAMERA_SENSOR_TIMESTAMP, {kInt64, false}},
    {ACAMERA_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {kInt32, false}},
    {ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL, {kByte, false}},
};

// Writes a whole vector as one entry, taking the type from the table and not from T, so T must
// have the listed type's width. For example, ACAMERA_SENSOR_ORIENTATION is kInt32 and is set from
// int32_t. An empty vector gives count 0, which removes the entry.
template <typename T>
void set_values(ACameraMetadata& metadata, std::uint32_t tag, const std::vector<T>& values) {
  set_entry(metadata, tag, tag_info(tag)->type, static_cast<std::uint32_t>(values.size()),
            values.data());
}

}  // namespace

// Linear search in table order, and the first match wins.
const TagInfo* tag_info(std::uint32_t tag) {
  for (const KnownTag& known : kKnownTags) {
    if (known.tag == tag) return &known.info;
  }
  return nullptr;
}

void set_entry(ACameraMetadata& metadata, std::uint32_t tag, std::uint8_t type, std::uint32_t count,
               const void* data) {
  // Room for the tag list first: then only the entry's own allocations can
  // run out of memory, before anything has changed.
  metadata.tag_list.reserve(metadata.entries.size() + 1);
  // A zero count removes the tag whether or not it was present, and `data` is not read at all.
  if (count == 0) {
    metadata.entries.erase(tag);
  } else {
    // Storage is rounded up to whole 8-byte words. Three bytes give (3+7)/8 = 1 word, and three
    // int32 values (12 bytes) give 2 words. The vector starts zeroed and memcpy fills only the 12
    // bytes, so the padding stays zero.
    const std::size_t bytes = element_size(type) * count;
    MetadataEntry entry{type, count, std::vector<std::uint64_t>((bytes + 7) / 8)};
    memcpy(entry.storage.data(), data, bytes);
    // Replaces any earlier entry for the tag as a whole, its type included.
    metadata.entries[tag] = std::move(entry);
  }
  // After the reserve above, the list has room for every tag the map now holds, so rebuilding it
  // cannot allocate and the entry change cannot be left half done.
  list_tags(metadata);
}

// The pointers handed out point into the entry's own storage. They hold only until that entry is
// replaced or erased, or the metadata is destroyed.
bool get_entry(const ACameraMetadata& metadata, std::uint32_t tag,
               ACameraMetadata_const_entry* entry) {
  const auto found = metadata.entries.find(tag);
  if (found == metadata.entries.end()) return false;
  const MetadataEntry& e = found->second;
  entry->tag = tag;
  entry->type = e.type;
  entry->count = e.count;
  // Every member of the union is a pointer to the same storage.
  entry->data.u8 = reinterpret_cast<const std::uint8_t*>(e.storage.data());
  // Byte entries, and any type not listed, take the default branch and keep the u8 pointer set
  // just above.
  switch (e.type) {
    case ACAMERA_TYPE_INT32:
      entry->data.i32 = reinterpret_cast<const std::int32_t*>(e.storage.data());
      break;
    case ACAMERA_TYPE_FLOAT:
      entry->data.f = reinterpret_cast<const float*>(e.storage.data());
      break;
    case ACAMERA_TYPE_INT64:
      entry->data.i64 = reinterpret_cast<const std::int64_t*>(e.storage.data());
      break;
    case ACAMERA_TYPE_DOUBLE:
      entry->data.d = reinterpret_cast<const double*>(e.storage.data());
      break;
    case ACAMERA_TYPE_RATIONAL:
      entry->data.r = reinterpret_cast<const ACameraMetadata_rational*>(e.storage.data());
      break;
    default:
      break;
  }
  return true;
}

// Only byte and int32 entries give a value. A missing, empty or other-typed entry gives -1, so a
// stored int32 of -1 looks the same as no entry.
int first_value(const ACameraMetadata& metadata, std::uint32_t tag) {
  ACameraMetadata_const_entry entry{};
  if (!get_entry(metadata, tag, &entry) || entry.count == 0) return -1;
  if (entry.type == ACAMERA_TYPE_BYTE) return entry.data.u8[0];
  if (entry.type == ACAMERA_TYPE_INT32) return entry.data.i32[0];
  return -1;
}

// std::map iterates in ascending key order, so getAllTags always sees the tags sorted.
void list_tags(ACameraMetadata& metadata) {
  metadata.tag_list.clear();
  for (const auto& entry : metadata.entries) metadata.tag_list.push_back(entry.first);
}

// Builds new characteristics from the description. Only facing, orientation, hardware level, AWB
// modes and the sizes come from `camera`; the mode lists, fps ranges and zoom are the same for
// every camera.
ACameraMetadata characteristics(const CameraDescription& camera) {
  ACameraMetadata m;
  set_values<std::uint8_t>(m, ACAMERA_LENS_FACING, {camera.facing});
  set_values<std::int32_t>(m, ACAMERA_SENSOR_ORIENTATION, {camera.orientation});
  set_values<std::uint8_t>(m, ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL, {camera.hardware_level});
  set_values(m, ACAMERA_CONTROL_AWB_AVAILABLE_MODES, camera.awb_modes);
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_AVAILABLE_MODES,
                           {ACAMERA_CONTROL_MODE_OFF, ACAMERA_CONTROL_MODE_AUTO});
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_AE_AVAILABLE_MODES,
                           {ACAMERA_CONTROL_AE_MODE_OFF, ACAMERA_CONTROL_AE_MODE_ON});
  // Two (min, max) fps pairs, 15–30 and 30–30. The fps range that template_settings sets is always
  // one of these.
  set_values<std::int32_t>(m, ACAMERA_CONTROL_AE_AVAILABLE_TARGET_FPS_RANGES, {15, 30, 30, 30});
  set_values<std::uint8_t>(m, ACAMERA_REQUEST_AVAILABLE_CAPABILITIES, {0});  // BACKWARD_COMPATIBLE
  // Active array given as (left, top, width, height) from the origin. template_settings uses the
  // same rectangle as its default crop region.
  set_values<std::int32_t>(m, ACAMERA_SENSOR_INFO_ACTIVE_ARRAY_SIZE,
                           {0, 0, camera.sensor.width, camera.sensor.height});
  set_values<float>(m, ACAMERA_SCALER_AVAILABLE_MAX_DIGITAL_ZOOM, {4.0f});

  // (format, width, height, direction) for every output, then the sensor
  // size's JPEG output and YUV input.
  std::vector<std::int32_t> streams;
  // Each durations row matches a streams row, but ends in a minimum duration where streams has a
  // direction.
  std::vector<std::int64_t> durations;
  const std::int32_t output = ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT;
  // Each YUV size is offered as YUV, JPEG and PRIVATE output, so n sizes give 3n rows plus the
  // sensor-size rows. For example, 2 sizes give 8 stream rows (32 ints) and 7 duration rows (28
  // values).
  for (const FrameSize& s : camera.yuv_sizes) {
    for (std::int32_t format :
         {std::int32_t{AIMAGE_FORMAT_YUV_420_888}, std::int32_t{AIMAGE_FORMAT_JPEG},
          std::int32_t{AIMAGE_FORMAT_PRIVATE}}) {
      streams.insert(streams.end(), {format, s.width, s.height, output});
      durations.insert(durations.end(), {format, s.width, s.height, 33333333});
    }
  }
  // The full sensor size is offered only as JPEG output, with a longer minimum duration than the
  // per-size outputs.
  streams.insert(streams.end(),
                 {AIMAGE_FORMAT_JPEG, camera.sensor.width, camera.sensor.height, output});
  durations.insert(durations.end(),
                   {AIMAGE_FORMAT_JPEG, camera.sensor.width, camera.sensor.height, 66666666});
  // Declared as an input stream, so it has no row in durations.
  streams.insert(streams.end(),
                 {AIMAGE_FORMAT_YUV_420_888, camera.sensor.width, camera.sensor.height,
                  ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_INPUT});
  set_values(m, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS, streams);
  set_values(m, ACAMERA_SCALER_AVAILABLE_MIN_FRAME_DURATIONS, durations);
  return m;
}

// Every template gets the same settings except capture intent and fps range. template_id is not
// range-checked here and goes into the intent as given.
ACameraMetadata template_settings(const CameraDescription& camera, int template_id) {
  ACameraMetadata m;
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_MODE, {ACAMERA_CONTROL_MODE_AUTO});
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_AWB_MODE, {ACAMERA_CONTROL_AWB_MODE_AUTO});
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_AE_MODE, {ACAMERA_CONTROL_AE_MODE_ON});
  // The capture intents are numbered as the templates are.
  set_values<std::uint8_t>(m, ACAMERA_CONTROL_CAPTURE_INTENT,
                           {static_cast<std::uint8_t>(template_id)});
  // RECORD asks for the fixed 30–30 range and every other template asks for 15–30; both ranges
  // appear in the characteristics.
  set_values<std::int32_t>(m, ACAMERA_CONTROL_AE_TARGET_FPS_RANGE,
                           {template_id == TEMPLATE_RECORD ? 30 : 15, 30});
  // The default crop covers the whole active array, so a new request starts with no digital zoom.
  set_values<std::int32_t>(m, ACAMERA_SCALER_CROP_REGION,
                           {0, 0, camera.sensor.width, camera.sensor.height});
  return m;
}

}  // namespace velmora::ndk
