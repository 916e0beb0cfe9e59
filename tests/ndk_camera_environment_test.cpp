// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The stand-in of the NDK camera configured by the environment, as a
// command run uses it (tests/CMakeLists.txt sets the variables):
//   VELMORA_NDK_CAMERAS  front 640x480 with AUTO only; external 800x600 and 320x240
//   VELMORA_NDK_LAYOUT=i420, VELMORA_NDK_ROW_PADDING=16, VELMORA_NDK_FPS=0
//   VELMORA_NDK_FAULTS=1:permission-denied,0:disconnect=3
//   VELMORA_NDK_CLOSED_CALLBACK=looper
#include <camera/NdkCameraManager.h>
#include <camera/NdkCameraMetadataTags.h>
#include <gtest/gtest.h>
#include <media/NdkImageReader.h>

#include <thread>

#include "ndk_camera/stand_in_control.h"
#include "tests/ndk_stand_in_rig.h"

namespace {

using velmora::test::StandInRig;

int first_int(const ACameraMetadata* chars, uint32_t tag) {
  ACameraMetadata_const_entry entry{};
  if (ACameraMetadata_getConstEntry(chars, tag, &entry) != ACAMERA_OK) return -1;
  return entry.type == ACAMERA_TYPE_BYTE ? entry.data.u8[0] : entry.data.i32[0];
}

TEST(StandInEnvironment, DescribesTheCameras) {
  ACameraManager* manager = ACameraManager_create();
  ACameraIdList* ids = nullptr;
  ASSERT_EQ(ACameraManager_getCameraIdList(manager, &ids), ACAMERA_OK);
  EXPECT_EQ(ids->numCameras, 2);
  ACameraManager_deleteCameraIdList(ids);
  struct Expected {
    const char* id;
    int facing, orientation, level, awb_count;
  };
  const Expected cameras[] = {
      {"0", ACAMERA_LENS_FACING_FRONT, 270, ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LIMITED, 1},
      {"1", ACAMERA_LENS_FACING_EXTERNAL, 0, ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL_LEGACY, 9},
  };
  for (const Expected& c : cameras) {
    ACameraMetadata* chars = nullptr;
    ASSERT_EQ(ACameraManager_getCameraCharacteristics(manager, c.id, &chars), ACAMERA_OK);
    EXPECT_EQ(first_int(chars, ACAMERA_LENS_FACING), c.facing) << c.id;
    EXPECT_EQ(first_int(chars, ACAMERA_SENSOR_ORIENTATION), c.orientation) << c.id;
    EXPECT_EQ(first_int(chars, ACAMERA_INFO_SUPPORTED_HARDWARE_LEVEL), c.level) << c.id;
    ACameraMetadata_const_entry awb{};
    ASSERT_EQ(ACameraMetadata_getConstEntry(chars, ACAMERA_CONTROL_AWB_AVAILABLE_MODES, &awb),
              ACAMERA_OK);
    EXPECT_EQ(static_cast<int>(awb.count), c.awb_count) << c.id;
    ACameraMetadata_free(chars);
  }
  ACameraManager_delete(manager);
}

TEST(StandInEnvironment, OpenFaultAndLayout) {
  {
    StandInRig refused;
    EXPECT_EQ(refused.open("1", 800, 600), ACAMERA_ERROR_PERMISSION_DENIED);
  }
  StandInRig rig;
  ASSERT_EQ(rig.open("0", 640, 480), ACAMERA_OK);
  ASSERT_EQ(rig.start_repeating(), ACAMERA_OK);
  ASSERT_TRUE(rig.log.wait_for("image"));
  AImage* image = nullptr;
  ASSERT_EQ(AImageReader_acquireLatestImage(rig.reader, &image), AMEDIA_OK);
  int32_t row_stride = 0;
  int32_t pixel_stride = 0;
  ASSERT_EQ(AImage_getPlaneRowStride(image, 0, &row_stride), AMEDIA_OK);
  ASSERT_EQ(AImage_getPlanePixelStride(image, 1, &pixel_stride), AMEDIA_OK);
  EXPECT_EQ(row_stride, 640 + 16);
  EXPECT_EQ(pixel_stride, 1);
  AImage_delete(image);
  // A change lasts until reset goes back to the environment's layout.  The
  // image read first may still be one made before the reset.
  ASSERT_EQ(velmora_ndk_set_layout(VELMORA_NDK_LAYOUT_NV12, 0), 0);
  velmora_ndk_reset();
  for (int read = 2; read <= 3; ++read) {
    ASSERT_TRUE(rig.log.wait_for("image", read));
    ASSERT_EQ(AImageReader_acquireLatestImage(rig.reader, &image), AMEDIA_OK);
    ASSERT_EQ(AImage_getPlanePixelStride(image, 1, &pixel_stride), AMEDIA_OK);
    AImage_delete(image);
  }
  EXPECT_EQ(pixel_stride, 1);
  rig.release();
  EXPECT_EQ(velmora_ndk_misuse_count(), 0);
}

// Unpaced, the camera makes frames as fast as they are read: three of
// them, then it disconnects.  onClosed comes on the looper.
TEST(StandInEnvironment, DisconnectsAfterThreeFramesAndClosesOnTheLooper) {
  // As loaded, also when the tests share one process.
  velmora_ndk_reset();
  StandInRig rig;
  std::thread::id closed_on;
  rig.on_closed = [&] { closed_on = std::this_thread::get_id(); };
  ASSERT_EQ(rig.open("0", 640, 480), ACAMERA_OK);
  ASSERT_EQ(rig.start_repeating(), ACAMERA_OK);
  for (int read = 1; read <= 3; ++read) {
    ASSERT_TRUE(rig.log.wait_for("image", read));
    AImage* image = nullptr;
    ASSERT_EQ(AImageReader_acquireLatestImage(rig.reader, &image), AMEDIA_OK);
    AImage_delete(image);
  }
  ASSERT_TRUE(rig.log.wait_for("disconnected"));
  EXPECT_EQ(velmora_ndk_frames_produced("0"), 3u);
  rig.release();
  EXPECT_NE(closed_on, std::thread::id());
  EXPECT_NE(closed_on, std::this_thread::get_id());
  EXPECT_EQ(velmora_ndk_misuse_count(), 0);
  EXPECT_EQ(velmora_ndk_live_object_count(), 0);
}

}  // namespace
