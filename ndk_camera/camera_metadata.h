// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Camera metadata of the stand-in: the entries of characteristics, capture
// results and capture requests' settings, and what the stand-in knows of
// each tag (its type, and whether a request may set it).
#ifndef VELMORA_NDK_CAMERA_CAMERA_METADATA_H_
#define VELMORA_NDK_CAMERA_CAMERA_METADATA_H_

#include <camera/NdkCameraMetadata.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ndk_camera/camera_config.h"

namespace velmora::ndk {

struct MetadataEntry {
  std::uint8_t type;
  std::uint32_t count;
  // The values; 8-byte elements keep int64_t and double values aligned.
  std::vector<std::uint64_t> storage;
};

struct TagInfo {
  std::uint8_t type;  // ACAMERA_TYPE_*
  bool request;       // an application may set it in a capture request
};

// The tag's type and use, or null for a tag the stand-in does not know.
const TagInfo* tag_info(std::uint32_t tag);

}  // namespace velmora::ndk

struct ACameraMetadata {
  std::map<std::uint32_t, velmora::ndk::MetadataEntry> entries;
  // The tags in order, for ACameraMetadata_getAllTags.
  std::vector<std::uint32_t> tag_list;
};

namespace velmora::ndk {

// Sets (count > 0) or removes (count 0) an entry; `data` holds count
// elements of `type`.
void set_entry(ACameraMetadata& metadata, std::uint32_t tag, std::uint8_t type, std::uint32_t count,
               const void* data);
// The entry as the NDK hands it out; false if there is none.
bool get_entry(const ACameraMetadata& metadata, std::uint32_t tag,
               ACameraMetadata_const_entry* entry);
// A byte or int32 entry's first value, or -1 if there is none.
int first_value(const ACameraMetadata& metadata, std::uint32_t tag);
// Refreshes tag_list from entries.
void list_tags(ACameraMetadata& metadata);

// The characteristics of a camera.
ACameraMetadata characteristics(const CameraDescription& camera);
// The settings of a new request from `template_id` for `camera`.
ACameraMetadata template_settings(const CameraDescription& camera, int template_id);

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_CAMERA_METADATA_H_
