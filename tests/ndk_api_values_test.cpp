// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Every NDK value and record layout the capture relies on, pinned to the
// number the Android NDK's own header gives it.  Our declarations stand in
// for the NDK's on the desktop; a value that drifted here would let the
// capture pass its desktop tests and misbehave on a phone.
//
// Record layouts follow the C rules of the build's target, as the NDK's do:
// pointers are pointer-sized and pointer-aligned, and an int64_t member is
// aligned as the target aligns it inside a struct (4 bytes on i386, 8 on
// armhf, arm64 and x86-64).
#include <camera/NdkCameraCaptureSession.h>
#include <camera/NdkCameraDevice.h>
#include <camera/NdkCameraError.h>
#include <camera/NdkCameraManager.h>
#include <camera/NdkCameraMetadata.h>
#include <camera/NdkCameraMetadataTags.h>
#include <camera/NdkCaptureRequest.h>
#include <gtest/gtest.h>
#include <media/NdkImage.h>
#include <media/NdkImageReader.h>
#include <media/NdkMediaError.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// One row of a pin table. The row fails when actual and expected differ, and header only names
// where the expected number comes from.
struct Pinned {
  // The stringized source text of the constant or expression, for example ACAMERA_OK or
  // sizeof(media_status_t).
  const char* name;
  // The value as our own declarations compile it on this target, widened to long long.
  long long actual;
  // The NDK header's number. For layouts it is computed from kPtr, kPtrAlign or kInt64Align, so it
  // varies with the target.
  long long expected;
  const char* header;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so every mismatch in a table is reported in one run, not
// just the first. An empty table passes.
void expectAll(const std::vector<Pinned>& table) {
  for (const Pinned& p : table) {
    // The message pairs the constant's name with the header file name, for example "ACAMERA_OK
    // differs from NdkCameraError.h".
    EXPECT_EQ(p.actual, p.expected) << p.name << " differs from " << p.header;
  }
}

// #name turns the identifier into the row's text. The cast brings enumerators, negative status
// codes and size_t results into one type, so EXPECT_EQ compares them without signed/unsigned
// mismatch.
#define VELMORA_PIN(name, expected, header) \
  Pinned { #name, static_cast < long long>(name), expected, header }
// Expands exactly as VELMORA_PIN does. Here the stringized text is a whole expression such as
// offsetof(AImageCropRect, top).
#define VELMORA_PIN_EXPR(expr, expected, header) \
  Pinned { #expr, static_cast < long long>(expr), expected, header }

// Rounds n up to the next multiple of to, and to must be positive. For example, roundUp(17, 8) is
// (17+7)/8*8 = 24, and an exact multiple stays put: roundUp(16, 8) = 16.
constexpr long long roundUp(long long n, long long to) { return (n + to - 1) / to * to; }

// The target's layout facts that every record below follows.
struct Int64Probe {
  // The leading char forces the compiler to pad before x. Without it, x would sit at offset 0 and
  // reveal nothing.
  char c;
  // The offset of x is the alignment an int64_t gets inside a struct: 4 on i386 and 8 on armhf,
  // arm64 and x86-64.
  int64_t x;
};
// kPtr measures runs of pointer members, whose offsets below are multiples of it. kPtrAlign is
// what offsets and sizes are rounded up to.
constexpr long long kPtr = sizeof(void*);
constexpr long long kPtrAlign = alignof(void*);
// Only ACameraCaptureFailure's total size depends on this value, because its int64_t frameNumber
// sets the struct's alignment.
constexpr long long kInt64Align = offsetof(Int64Probe, x);

// These header names appear only in failure messages. No file is opened or read through them.
constexpr const char* kError = "NdkCameraError.h";
constexpr const char* kMedia = "NdkMediaError.h";
constexpr const char* kTags = "NdkCameraMetadataTags.h";
constexpr const char* kMeta = "NdkCameraMetadata.h";
constexpr const char* kDevice = "NdkCameraDevice.h";
constexpr const char* kSession = "NdkCameraCaptureSession.h";
constexpr const char* kManager = "NdkCameraManager.h";
constexpr const char* kImage = "NdkImage.h";
constexpr const char* kReader = "NdkImageReader.h";

// The camera codes run one apart downward from the base. ACAMERA_ERROR_UNKNOWN shares -10000 with
// ACAMERA_ERROR_BASE, so two names pin the same number. The device's onError codes are a separate
// positive range, 1 to 5.
TEST(NdkApiValues, CameraStatusCodes) {
  // The braced list builds the std::vector<Pinned> in place. Each row is checked independently.
  expectAll({
      VELMORA_PIN(ACAMERA_OK, 0, kError),
      VELMORA_PIN(ACAMERA_ERROR_BASE, -10000, kError),
      VELMORA_PIN(ACAMERA_ERROR_UNKNOWN, -10000, kError),
      VELMORA_PIN(ACAMERA_ERROR_INVALID_PARAMETER, -10001, kError),
      VELMORA_PIN(ACAMERA_ERROR_CAMERA_DISCONNECTED, -10002, kError),
      VELMORA_PIN(ACAMERA_ERROR_NOT_ENOUGH_MEMORY, -10003, kError),
      VELMORA_PIN(ACAMERA_ERROR_METADATA_NOT_FOUND, -10004, kError),
      VELMORA_PIN(ACAMERA_ERROR_CAMERA_DEVICE, -10005, kError),
      VELMORA_PIN(ACAMERA_ERROR_CAMERA_SERVICE, -10006, kError),
      VELMORA_PIN(ACAMERA_ERROR_SESSION_CLOSED, -10007, kError),
      VELMORA_PIN(ACAMERA_ERROR_INVALID_OPERATION, -10008, kError),
      VELMORA_PIN(ACAMERA_ERROR_STREAM_CONFIGURE_FAIL, -10009, kError),
      VELMORA_PIN(ACAMERA_ERROR_CAMERA_IN_USE, -10010, kError),
      VELMORA_PIN(ACAMERA_ERROR_MAX_CAMERA_IN_USE, -10011, kError),
      VELMORA_PIN(ACAMERA_ERROR_CAMERA_DISABLED, -10012, kError),
      VELMORA_PIN(ACAMERA_ERROR_PERMISSION_DENIED, -10013, kError),
      VELMORA_PIN(ACAMERA_ERROR_UNSUPPORTED_OPERATION, -10014, kError),
      // The device's onError codes.
      VELMORA_PIN(ERROR_CAMERA_IN_USE, 1, kDevice),
      VELMORA_PIN(ERROR_MAX_CAMERAS_IN_USE, 2, kDevice),
      VELMORA_PIN(ERROR_CAMERA_DISABLED, 3, kDevice),
      VELMORA_PIN(ERROR_CAMERA_DEVICE, 4, kDevice),
      VELMORA_PIN(ERROR_CAMERA_SERVICE, 5, kDevice),
  });
}

// The media codes fall in blocks: positive 1100 and 1101 for the codec, then -10000, -20000 and
// -30000 as bases. Each base is followed by consecutive codes below it, and the general and DRM
// bases double as their UNKNOWN or first value.
TEST(NdkApiValues, MediaStatusCodes) {
  expectAll({
      VELMORA_PIN(AMEDIA_OK, 0, kMedia),
      VELMORA_PIN(AMEDIACODEC_ERROR_INSUFFICIENT_RESOURCE, 1100, kMedia),
      VELMORA_PIN(AMEDIACODEC_ERROR_RECLAIMED, 1101, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_BASE, -10000, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_UNKNOWN, -10000, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_MALFORMED, -10001, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_UNSUPPORTED, -10002, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_INVALID_OBJECT, -10003, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_INVALID_PARAMETER, -10004, kMedia),
      VELMORA_PIN(AMEDIA_ERROR_INVALID_OPERATION, -10005, kMedia),
      VELMORA_PIN(AMEDIA_DRM_ERROR_BASE, -20000, kMedia),
      VELMORA_PIN(AMEDIA_DRM_NOT_PROVISIONED, -20001, kMedia),
      VELMORA_PIN(AMEDIA_DRM_RESOURCE_BUSY, -20002, kMedia),
      VELMORA_PIN(AMEDIA_DRM_DEVICE_REVOKED, -20003, kMedia),
      VELMORA_PIN(AMEDIA_DRM_SHORT_BUFFER, -20004, kMedia),
      VELMORA_PIN(AMEDIA_DRM_SESSION_NOT_OPENED, -20005, kMedia),
      VELMORA_PIN(AMEDIA_DRM_TAMPER_DETECTED, -20006, kMedia),
      VELMORA_PIN(AMEDIA_DRM_VERIFY_FAILED, -20007, kMedia),
      VELMORA_PIN(AMEDIA_DRM_NEED_KEY, -20008, kMedia),
      VELMORA_PIN(AMEDIA_DRM_LICENSE_EXPIRED, -20009, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_ERROR_BASE, -30000, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_NO_BUFFER_AVAILABLE, -30001, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_MAX_IMAGES_ACQUIRED, -30002, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_CANNOT_LOCK_IMAGE, -30003, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_CANNOT_UNLOCK_IMAGE, -30004, kMedia),
      VELMORA_PIN(AMEDIA_IMGREADER_IMAGE_NOT_LOCKED, -30005, kMedia),
  });
}

// Each section start shown is a multiple of 0x10000. Each tag pinned lies at its section's start
// plus a small index; for example, ACAMERA_CONTROL_AWB_MODE is 0x10000 + 0xB. Index 0 makes a tag
// equal its section start, as ACAMERA_SCALER_CROP_REGION, ACAMERA_SENSOR_EXPOSURE_TIME and
// ACAMERA_SENSOR_INFO_ACTIVE_ARRAY_SIZE show.
TEST(NdkApiValues, MetadataSectionStartsAndTags) {
  expectAll({
      VELMORA_PIN(ACAMERA_CONTROL_START, 0x10000, kTags),
      VELMORA_PIN(ACAMERA_FLASH_START, 0x40000, kTags),
      VELMORA_PIN(ACAMERA_JPEG_START, 0x70000, kTags),
      VELMORA_PIN(ACAMERA_LENS_START, 0x80000, kTags),
      VELMORA_PIN(ACAMERA_REQUEST_START, 0xC0000, kTags),
      VELMORA_PIN(ACAMERA_SCALER_START, 0xD0000, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_START, 0xE0000, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_INFO_START, 0xF0000, kTags),
      VELMORA_PIN(ACAMERA_INFO_START, 0x150000, kTags),
      VELMORA_PIN(ACAMERA_DEPTH_START, 0x190000, kTags),
      VELMORA_PIN(ACAMERA_SECTION_COUNT, 26, kTags),
      VELMORA_PIN(ACAMERA_VENDOR, 0x8000, kTags),

      VELMORA_PIN(ACAMERA_CONTROL_AE_MODE, 0x10003, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AE_TARGET_FPS_RANGE, 0x10005, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AF_MODE, 0x10007, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_LOCK, 0x1000A, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE, 0x1000B, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_CAPTURE_INTENT, 0x1000D, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_MODE, 0x1000F, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AE_AVAILABLE_TARGET_FPS_RANGES, 0x10014, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AF_AVAILABLE_MODES, 0x10017, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_AVAILABLE_MODES, 0x1001B, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_STATE, 0x10022, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AVAILABLE_MODES, 0x10026, kTags),
      VELMORA_PIN(ACAMERA_FLASH_MODE, 0x40002, kTags),
      VELMORA_PIN(ACAMERA_JPEG_ORIENTATION, 0x70003, kTags),
      VELMORA_PIN(ACAMERA_LENS_FACING, 0x80005, kTags),
      VELMORA_PIN(ACAMERA_REQUEST_AVAILABLE_CAPABILITIES, 0xC000C, kTags),
      VELMORA_PIN(ACAMERA_SCALER_CROP_REGION, 0xD0000, kTags),
      VELMORA_PIN(ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS, 0xD000A, kTags),
      VELMORA_PIN(ACAMERA_SCALER_AVAILABLE_MIN_FRAME_DURATIONS, 0xD000B, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_EXPOSURE_TIME, 0xE0000, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_SENSITIVITY, 0xE0002, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_ORIENTATION, 0xE000E, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_TIMESTAMP, 0xE0010, kTags),
      VELMORA_PIN(ACAMERA_SENSOR_INFO_ACTIVE_ARRAY_SIZE, 0xF0000, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL, 0x150000, kTags),
  });
}

// Value enums restart at 0 or 1 for each tag, so the same small numbers recur across rows.
// ACAMERA_NUM_TYPES is 6, one past ACAMERA_TYPE_RATIONAL. CAPTURE_SEQUENCE_ID_NONE is -1, and that
// sign survives the cast to long long.
TEST(NdkApiValues, MetadataValueEnums) {
  expectAll({
      VELMORA_PIN(ACAMERA_TYPE_BYTE, 0, kMeta),
      VELMORA_PIN(ACAMERA_TYPE_INT32, 1, kMeta),
      VELMORA_PIN(ACAMERA_TYPE_FLOAT, 2, kMeta),
      VELMORA_PIN(ACAMERA_TYPE_INT64, 3, kMeta),
      VELMORA_PIN(ACAMERA_TYPE_DOUBLE, 4, kMeta),
      VELMORA_PIN(ACAMERA_TYPE_RATIONAL, 5, kMeta),
      VELMORA_PIN(ACAMERA_NUM_TYPES, 6, kMeta),

      VELMORA_PIN(ACAMERA_CONTROL_MODE_OFF, 0, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_MODE_AUTO, 1, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_MODE_USE_SCENE_MODE, 2, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_MODE_OFF_KEEP_STATE, 3, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_OFF, 0, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_AUTO, 1, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_INCANDESCENT, 2, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_FLUORESCENT, 3, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_WARM_FLUORESCENT, 4, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_DAYLIGHT, 5, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_CLOUDY_DAYLIGHT, 6, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_TWILIGHT, 7, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_MODE_SHADE, 8, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_LOCK_OFF, 0, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AWB_LOCK_ON, 1, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AE_MODE_OFF, 0, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_AE_MODE_ON, 1, kTags),
      VELMORA_PIN(ACAMERA_CONTROL_CAPTURE_INTENT_PREVIEW, 1, kTags),
      VELMORA_PIN(ACAMERA_FLASH_MODE_TORCH, 2, kTags),
      VELMORA_PIN(ACAMERA_LENS_FACING_FRONT, 0, kTags),
      VELMORA_PIN(ACAMERA_LENS_FACING_BACK, 1, kTags),
      VELMORA_PIN(ACAMERA_LENS_FACING_EXTERNAL, 2, kTags),
      VELMORA_PIN(ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT, 0, kTags),
      VELMORA_PIN(ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_INPUT, 1, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LIMITED, 0, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_FULL, 1, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LEGACY, 2, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_3, 3, kTags),
      VELMORA_PIN(ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_EXTERNAL, 4, kTags),

      VELMORA_PIN(TEMPLATE_PREVIEW, 1, kDevice),
      VELMORA_PIN(TEMPLATE_STILL_CAPTURE, 2, kDevice),
      VELMORA_PIN(TEMPLATE_RECORD, 3, kDevice),
      VELMORA_PIN(TEMPLATE_VIDEO_SNAPSHOT, 4, kDevice),
      VELMORA_PIN(TEMPLATE_ZERO_SHUTTER_LAG, 5, kDevice),
      VELMORA_PIN(TEMPLATE_MANUAL, 6, kDevice),
      VELMORA_PIN(CAPTURE_FAILURE_REASON_FLUSHED, 0, kSession),
      VELMORA_PIN(CAPTURE_FAILURE_REASON_ERROR, 1, kSession),
      VELMORA_PIN(CAPTURE_SEQUENCE_ID_NONE, -1, kSession),
  });
}

// Format numbers are not contiguous and reach 0x44363159 for AIMAGE_FORMAT_DEPTH16. That is why
// Pinned holds long long: every value shown fits without loss.
TEST(NdkApiValues, ImageFormats) {
  expectAll({
      VELMORA_PIN(AIMAGE_FORMAT_RGBA_8888, 0x1, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RGBX_8888, 0x2, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RGB_888, 0x3, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RGB_565, 0x4, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RGBA_FP16, 0x16, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_YUV_420_888, 0x23, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_JPEG, 0x100, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RAW16, 0x20, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RAW_PRIVATE, 0x24, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RAW10, 0x25, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_RAW12, 0x26, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_DEPTH16, 0x44363159, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_DEPTH_POINT_CLOUD, 0x101, kImage),
      VELMORA_PIN(AIMAGE_FORMAT_PRIVATE, 0x22, kImage),
  });
}

// The enums are int-sized: the NDK passes camera_status_t and
// media_status_t by value through C function calls.
TEST(NdkApiValues, StatusTypeSizes) {
  expectAll({
      VELMORA_PIN_EXPR(sizeof(camera_status_t), 4, kError),
      VELMORA_PIN_EXPR(sizeof(media_status_t), 4, kMedia),
      VELMORA_PIN_EXPR(sizeof(ACameraDevice_request_template), 4, kDevice),
  });
}

// The expected values are derived from the probes above, not written out. One test therefore holds
// on 32-bit and 64-bit targets alike.
TEST(NdkApiValues, RecordLayouts) {
  // tag, type and count are three 4-byte slots (type is one byte padded);
  // the data union of pointers follows at the next pointer boundary.
  const long long entryData = roundUp(12, kPtrAlign);
  // With 8-byte pointers, entryData is roundUp(12, 8) = 16 and entrySize is roundUp(16 + 8, 8) =
  // 24. With 4-byte pointers, entryData is 12 and entrySize is 16. failureSize, just below, is
  // roundUp(17, 8) = 24 on most targets and roundUp(17, 4) = 20 on i386.
  const long long entrySize = roundUp(entryData + kPtr, kPtrAlign);
  // frameNumber, reason, sequenceId, then the one-byte bool.
  const long long failureSize = roundUp(8 + 4 + 4 + 1, kInt64Align);
  // ACameraIdList's pointer sits after the 4-byte count at roundUp(4, kPtrAlign): offset 8 and
  // size 16 with 8-byte pointers, offset 4 and size 8 with 4-byte ones. The callback records are
  // all pointers, so member k sits at k * kPtr. ACameraCaptureFailure's offsets of 8, 12 and 16
  // and AImageCropRect's four 4-byte fields, 16 bytes in all, are the same on every target.
  expectAll({
      VELMORA_PIN_EXPR(offsetof(ACameraIdList, numCameras), 0, kManager),
      VELMORA_PIN_EXPR(offsetof(ACameraIdList, cameraIds), roundUp(4, kPtrAlign), kManager),
      VELMORA_PIN_EXPR(sizeof(ACameraIdList), roundUp(4, kPtrAlign) + kPtr, kManager),

      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_rational, numerator), 0, kMeta),
      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_rational, denominator), 4, kMeta),
      VELMORA_PIN_EXPR(sizeof(ACameraMetadata_rational), 8, kMeta),

      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_const_entry, tag), 0, kMeta),
      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_const_entry, type), 4, kMeta),
      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_const_entry, count), 8, kMeta),
      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_const_entry, data), entryData, kMeta),
      VELMORA_PIN_EXPR(sizeof(ACameraMetadata_const_entry::data), kPtr, kMeta),
      VELMORA_PIN_EXPR(sizeof(ACameraMetadata_const_entry), entrySize, kMeta),
      VELMORA_PIN_EXPR(offsetof(ACameraMetadata_entry, data), entryData, kMeta),
      VELMORA_PIN_EXPR(sizeof(ACameraMetadata_entry), entrySize, kMeta),

      VELMORA_PIN_EXPR(offsetof(ACameraDevice_StateCallbacks, context), 0, kDevice),
      VELMORA_PIN_EXPR(offsetof(ACameraDevice_StateCallbacks, onDisconnected), kPtr, kDevice),
      VELMORA_PIN_EXPR(offsetof(ACameraDevice_StateCallbacks, onError), 2 * kPtr, kDevice),
      VELMORA_PIN_EXPR(sizeof(ACameraDevice_StateCallbacks), 3 * kPtr, kDevice),

      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_stateCallbacks, context), 0, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_stateCallbacks, onClosed), kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_stateCallbacks, onReady), 2 * kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_stateCallbacks, onActive), 3 * kPtr,
                       kSession),
      VELMORA_PIN_EXPR(sizeof(ACameraCaptureSession_stateCallbacks), 4 * kPtr, kSession),

      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, context), 0, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureStarted), kPtr,
                       kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureProgressed),
                       2 * kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureCompleted),
                       3 * kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureFailed), 4 * kPtr,
                       kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureSequenceCompleted),
                       5 * kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureSequenceAborted),
                       6 * kPtr, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureSession_captureCallbacks, onCaptureBufferLost),
                       7 * kPtr, kSession),
      VELMORA_PIN_EXPR(sizeof(ACameraCaptureSession_captureCallbacks), 8 * kPtr, kSession),

      VELMORA_PIN_EXPR(offsetof(ACameraCaptureFailure, frameNumber), 0, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureFailure, reason), 8, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureFailure, sequenceId), 12, kSession),
      VELMORA_PIN_EXPR(offsetof(ACameraCaptureFailure, wasImageCaptured), 16, kSession),
      VELMORA_PIN_EXPR(sizeof(ACameraCaptureFailure), failureSize, kSession),

      VELMORA_PIN_EXPR(offsetof(AImageReader_ImageListener, context), 0, kReader),
      VELMORA_PIN_EXPR(offsetof(AImageReader_ImageListener, onImageAvailable), kPtr, kReader),
      VELMORA_PIN_EXPR(sizeof(AImageReader_ImageListener), 2 * kPtr, kReader),

      VELMORA_PIN_EXPR(offsetof(AImageCropRect, left), 0, kImage),
      VELMORA_PIN_EXPR(offsetof(AImageCropRect, top), 4, kImage),
      VELMORA_PIN_EXPR(offsetof(AImageCropRect, right), 8, kImage),
      VELMORA_PIN_EXPR(offsetof(AImageCropRect, bottom), 12, kImage),
      VELMORA_PIN_EXPR(sizeof(AImageCropRect), 16, kImage),
  });
}

}  // namespace
