// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The desktop stand-in of the NDK camera behaves as the NDK does where a
// capture depends on it, and catches what a careless capture does.
#include <camera/NdkCameraManager.h>
#include <camera/NdkCameraMetadataTags.h>
#include <gtest/gtest.h>
#include <media/NdkImageReader.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ndk_camera/stand_in_control.h"
#include "ndk_camera/text_copy.h"
#include "tests/ndk_stand_in_rig.h"

namespace {

using velmora::test::StandInRig;

// Upper bound in milliseconds for each step or settle call. It is generous so a slow machine never
// fails a step that should succeed; a step that should produce nothing passes a short timeout of
// its own instead (200 in the fault cases).
constexpr int kStepTimeoutMs = 20000;

// Names each case of a table after its `name`.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& test) {
  // The case's name becomes the gtest parameter suffix, so names must be unique within a table and
  // made only of letters, digits and underscores, as gtest requires.
  return test.param.name;
}

// The misuse record as text. It is searched for expected words and printed when a check fails.
std::string misuse_text() { return velmora::ndk::read_text(velmora_ndk_misuse_text); }

std::string live_objects() { return velmora::ndk::read_text(velmora_ndk_live_object_text); }

// Every test starts from the default cameras, frames only when stepped and
// a clean record; and ends with nothing misused or left alive unless it
// says otherwise.
class StandIn : public ::testing::Test {
 protected:
  // Reset comes first so cameras, layouts, faults or pacing left by an earlier test, or loaded
  // from the environment, do not carry over into this one.
  void SetUp() override {
    velmora_ndk_reset();
    // With manual frames, nothing is produced until a test calls velmora_ndk_step_frames, so frame
    // numbers and counts are exact. Tests that need free-running frames switch this off again
    // themselves.
    velmora_ndk_set_manual_frames(1);
  }

  void TearDown() override {
    // Release comes before the checks: checked first, the live-object count would still find the
    // rig's own manager, device, session and reader.
    rig_.release();
    // A test that called expect_misuse skips both checks, because its record is meant to be
    // non-empty and it may leave objects behind.
    if (expect_clean_) {
      EXPECT_EQ(velmora_ndk_misuse_count(), 0) << misuse_text();
      EXPECT_EQ(velmora_ndk_live_object_count(), 0) << live_objects();
    }
  }

  // The test misuses the API on purpose.
  void expect_misuse(const char* words) {
    // Only this test is affected: gtest builds a new fixture for each test, so the flag starts
    // true again.
    expect_clean_ = false;
    expected_words_ = words;
    // Only a substring is required, so other lines recorded alongside the expected one do not fail
    // the test; on failure the whole record is printed.
    EXPECT_NE(misuse_text().find(words), std::string::npos) << "expected \"" << words << "\" in:\n"
                                                            << misuse_text();
  }

  // Holds the camera objects a test opens; TearDown releases whatever state the test leaves them
  // in.
  StandInRig rig_;
  bool expect_clean_ = true;
  std::string expected_words_;
};

// ---- Enumeration and characteristics ---------------------------------------

struct Stream {
  // One four-value group of the stream configuration table, in stored order: format, width,
  // height, then whether it is an output or an input.
  int32_t format, width, height, direction;
  // Compares every field, so std::find matches only an exact table entry.
  bool operator==(const Stream& o) const {
    return format == o.format && width == o.width && height == o.height && direction == o.direction;
  }
};

// Splits the flat int32 array into groups of four. A missing tag yields an empty list, which then
// fails the caller's comparison.
std::vector<Stream> streams_of(const ACameraMetadata* chars) {
  ACameraMetadata_const_entry entry{};
  std::vector<Stream> streams;
  if (ACameraMetadata_getConstEntry(chars, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS,
                                    &entry) != ACAMERA_OK) {
    return streams;
  }
  EXPECT_EQ(entry.type, ACAMERA_TYPE_INT32);
  // The count should be a multiple of four. Even if it is not, the loop condition i + 3 < count
  // stops before a partial last group rather than reading past the data.
  EXPECT_EQ(entry.count % 4, 0u);
  for (uint32_t i = 0; i + 3 < entry.count; i += 4) {
    streams.push_back(
        {entry.data.i32[i], entry.data.i32[i + 1], entry.data.i32[i + 2], entry.data.i32[i + 3]});
  }
  return streams;
}

// Keeps YUV 420 output entries only, as "WxH" strings in table order, so comparing the result also
// checks the order the sizes are listed in.
std::vector<std::string> yuv_outputs(const std::vector<Stream>& streams) {
  std::vector<std::string> sizes;
  for (const Stream& s : streams) {
    if (s.format == AIMAGE_FORMAT_YUV_420_888 &&
        s.direction == ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT) {
      sizes.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
    }
  }
  return sizes;
}

// All byte values of a tag, or an empty vector when it is absent. For lens facing a correct entry
// gives a one-element vector, so an extra value also fails the comparison.
std::vector<int> bytes_of(const ACameraMetadata* chars, uint32_t tag) {
  ACameraMetadata_const_entry entry{};
  std::vector<int> values;
  if (ACameraMetadata_getConstEntry(chars, tag, &entry) != ACAMERA_OK) return values;
  EXPECT_EQ(entry.type, ACAMERA_TYPE_BYTE);
  for (uint32_t i = 0; i < entry.count; ++i) values.push_back(entry.data.u8[i]);
  return values;
}

// Returns -1 when the tag is missing, a value no expected orientation has, so absence shows up as
// a mismatch. Only the first value is read.
int int32_of(const ACameraMetadata* chars, uint32_t tag) {
  ACameraMetadata_const_entry entry{};
  if (ACameraMetadata_getConstEntry(chars, tag, &entry) != ACAMERA_OK) return -1;
  EXPECT_EQ(entry.type, ACAMERA_TYPE_INT32);
  return entry.data.i32[0];
}

// One camera setup and what its characteristics must report.
struct CameraCase {
  const char* name;
  const char* description;  // for velmora_ndk_set_cameras, or null for the defaults
  const char* id;
  int facing;
  int orientation;
  // Expected YUV output sizes as "WxH", in listed order.
  std::vector<std::string> yuv;
  // Expected white-balance mode bytes, in listed order.
  std::vector<int> awb;
  // The input entry expected at the sensor's size. Its width and height also give the size of the
  // JPEG output the test looks for.
  Stream input;
};

// Shows the case by its name in test output.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

// Descriptions separate cameras with "/" and a camera's settings with ":". In Described, the
// 5000x3000 output widens the sensor to 5000, while its height keeps the default 3024 because 3000
// fits; the input entry is therefore 5000x3024.
const CameraCase kCameraCases[] = {
    {"DefaultBack",
     nullptr,
     "0",
     ACAMERA_LENS_FACING_BACK,
     90,
     {"1920x1080", "1280x720", "640x480", "320x240"},
     {0, 1, 2, 3, 4, 5, 6, 7, 8},
     {AIMAGE_FORMAT_YUV_420_888, 4032, 3024, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_INPUT}},
    {"DefaultFront",
     nullptr,
     "1",
     ACAMERA_LENS_FACING_FRONT,
     270,
     {"1280x720", "640x480", "320x240"},
     {1, 5, 6},
     {AIMAGE_FORMAT_YUV_420_888, 2592, 1944, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_INPUT}},
    // Sizes given smallest first come out largest first, as cameras list
    // them; the sensor (4032x3024 by default) grows to hold every size.
    {"Described",
     "facing=front:yuv=320x240/facing=external:orientation=180:yuv=640x480,5000x3000:awb=1,3",
     "1",
     ACAMERA_LENS_FACING_EXTERNAL,
     180,
     {"5000x3000", "640x480"},
     {1, 3},
     {AIMAGE_FORMAT_YUV_420_888, 5000, 3024, ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_INPUT}},
};

// Every camera case gets the fixture's reset, manual frames and clean checks.
class StandInCameras : public StandIn, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(StandInCameras, ListsTheCameraWithItsCharacteristics) {
  const CameraCase& c = GetParam();
  // A null description keeps the default cameras that SetUp's reset restored.
  if (c.description != nullptr) {
    ASSERT_EQ(velmora_ndk_set_cameras(c.description), 0);
  }
  ACameraManager* manager = ACameraManager_create();
  ACameraIdList* ids = nullptr;
  ASSERT_EQ(ACameraManager_getCameraIdList(manager, &ids), ACAMERA_OK);
  // The defaults and the description both define exactly two cameras, and the list is expected in
  // id order.
  ASSERT_EQ(ids->numCameras, 2);
  EXPECT_STREQ(ids->cameraIds[0], "0");
  EXPECT_STREQ(ids->cameraIds[1], "1");
  ACameraManager_deleteCameraIdList(ids);

  ACameraMetadata* chars = nullptr;
  ASSERT_EQ(ACameraManager_getCameraCharacteristics(manager, c.id, &chars), ACAMERA_OK);
  // Wrapping facing in a vector means extra values fail the check; bytes_of also checks that the
  // entry's type is byte.
  EXPECT_EQ(bytes_of(chars, ACAMERA_LENS_FACING), std::vector<int>{c.facing});
  EXPECT_EQ(int32_of(chars, ACAMERA_SENSOR_ORIENTATION), c.orientation);
  EXPECT_EQ(bytes_of(chars, ACAMERA_CONTROL_AWB_AVAILABLE_MODES), c.awb);
  const std::vector<Stream> streams = streams_of(chars);
  EXPECT_EQ(yuv_outputs(streams), c.yuv);
  // An input entry and a JPEG output at the sensor's size, which no YUV
  // output has: a capture must filter by format and direction.
  EXPECT_NE(std::find(streams.begin(), streams.end(), c.input), streams.end());
  // The JPEG output must sit at exactly the input entry's size, larger than any YUV output listed
  // for the case.
  const Stream jpeg{AIMAGE_FORMAT_JPEG, c.input.width, c.input.height,
                    ACAMERA_SCALER_AVAILABLE_STREAM_CONFIGURATIONS_OUTPUT};
  EXPECT_NE(std::find(streams.begin(), streams.end(), jpeg), streams.end());

  // The copy outlives the original.
  ACameraMetadata* copy = ACameraMetadata_copy(chars);
  // The original is freed before the copy is read, so the read can only succeed if the copy holds
  // its own data.
  ACameraMetadata_free(chars);
  EXPECT_EQ(int32_of(copy, ACAMERA_SENSOR_ORIENTATION), c.orientation);
  ACameraMetadata_const_entry missing{};
  // A tag the characteristics lack answers not-found rather than an empty entry.
  EXPECT_EQ(ACameraMetadata_getConstEntry(copy, ACAMERA_SENSOR_TIMESTAMP, &missing),
            ACAMERA_ERROR_METADATA_NOT_FOUND);
  ACameraMetadata_free(copy);
  ACameraManager_delete(manager);
}

// case_name makes each instance end in its case name, such as .../DefaultBack.
INSTANTIATE_TEST_SUITE_P(Cases, StandInCameras, ::testing::ValuesIn(kCameraCases),
                         case_name<CameraCase>);

// Each bad description is refused with -1, and the camera list afterwards still has the two
// defaults: a refused description leaves the configuration as it was. The strings cover a value
// without a key, values out of range, an empty or half size, an unknown key and a trailing
// separator.
TEST_F(StandIn, MalformedCameraDescriptionsChangeNothing) {
  for (const char* bad : {"3", "facing=sideways", "yuv=", "yuv=640x", "orientation=45", "awb=9",
                          "facing=back:colour=red", "facing=back/"}) {
    EXPECT_EQ(velmora_ndk_set_cameras(bad), -1) << bad;
  }
  ACameraManager* manager = ACameraManager_create();
  ACameraIdList* ids = nullptr;
  ASSERT_EQ(ACameraManager_getCameraIdList(manager, &ids), ACAMERA_OK);
  EXPECT_EQ(ids->numCameras, 2);
  ACameraManager_deleteCameraIdList(ids);
  ACameraManager_delete(manager);
}

// ---- Opening ----------------------------------------------------------------

struct OpenCase {
  const char* name;
  int fault;  // 0 for none
  const char* id;
  // When true, openCamera gets a null callbacks pointer.
  bool null_callbacks;
  // The status openCamera must return.
  camera_status_t expected;
  const char* misuse;  // words of the record, or null for none
};

// Shows the case by its name in test output.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

// The first three cases inject a fault and expect the matching NDK status with nothing recorded.
// The last two are recorded misuses, so only they give words and only they turn off TearDown's
// clean checks.
const OpenCase kOpenCases[] = {
    {"PermissionDenied", VELMORA_NDK_FAULT_PERMISSION_DENIED, "0", false,
     ACAMERA_ERROR_PERMISSION_DENIED, nullptr},
    {"CameraInUse", VELMORA_NDK_FAULT_CAMERA_IN_USE, "0", false, ACAMERA_ERROR_CAMERA_IN_USE,
     nullptr},
    {"CameraDisabled", VELMORA_NDK_FAULT_CAMERA_DISABLED, "1", false, ACAMERA_ERROR_CAMERA_DISABLED,
     nullptr},
    {"UnknownCamera", 0, "2", false, ACAMERA_ERROR_INVALID_PARAMETER, "no camera \"2\""},
    {"NullCallbacks", 0, "0", true, ACAMERA_ERROR_INVALID_PARAMETER, "null state callbacks"},
};

class StandInOpen : public StandIn, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(StandInOpen, AnswersWithTheNdkStatus) {
  const OpenCase& c = GetParam();
  if (c.fault != 0) {
    // Frame count and value are both zero: the fault applies to the first open and, as the next
    // test shows, to every later one.
    ASSERT_EQ(velmora_ndk_inject_fault(c.id, c.fault, 0, 0), 0);
  }
  ACameraManager* manager = ACameraManager_create();
  ACameraDevice* device = nullptr;
  ACameraDevice_StateCallbacks callbacks{};
  EXPECT_EQ(
      ACameraManager_openCamera(manager, c.id, c.null_callbacks ? nullptr : &callbacks, &device),
      c.expected);
  // A failed open must leave the output pointer null.
  EXPECT_EQ(device, nullptr);
  ACameraManager_delete(manager);
  // Fault cases skip this call, so they must still end with an empty record and nothing alive.
  if (c.misuse != nullptr) expect_misuse(c.misuse);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInOpen, ::testing::ValuesIn(kOpenCases), case_name<OpenCase>);

// A fault injected this way does not wear off after one use: two opens fail, and only clearing the
// faults lets the third open succeed.
TEST_F(StandIn, OpenFaultsLastUntilCleared) {
  ASSERT_EQ(velmora_ndk_inject_fault("0", VELMORA_NDK_FAULT_PERMISSION_DENIED, 0, 0), 0);
  ACameraManager* manager = ACameraManager_create();
  ACameraDevice* device = nullptr;
  ACameraDevice_StateCallbacks callbacks{};
  EXPECT_EQ(ACameraManager_openCamera(manager, "0", &callbacks, &device),
            ACAMERA_ERROR_PERMISSION_DENIED);
  EXPECT_EQ(ACameraManager_openCamera(manager, "0", &callbacks, &device),
            ACAMERA_ERROR_PERMISSION_DENIED);
  velmora_ndk_clear_faults();
  ASSERT_EQ(ACameraManager_openCamera(manager, "0", &callbacks, &device), ACAMERA_OK);
  EXPECT_STREQ(ACameraDevice_getId(device), "0");
  // Closing the device that was opened keeps TearDown's live-object check clean, because the rig
  // never owned this device.
  EXPECT_EQ(ACameraDevice_close(device), ACAMERA_OK);
  ACameraManager_delete(manager);
}

// ---- The image reader -------------------------------------------------------

TEST_F(StandIn, AcquireLatestImageDropsTheOlderImages) {
  // The fourth argument gives the reader room for 4 images, enough to queue all three frames
  // without a loss.
  ASSERT_EQ(rig_.open("0", 640, 480, 4), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  AImage* image = nullptr;
  // Before any frame is stepped, the reader has nothing to give and answers no-buffer rather than
  // blocking.
  EXPECT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image),
            AMEDIA_IMGREADER_NO_BUFFER_AVAILABLE);
  ASSERT_EQ(velmora_ndk_step_frames(3, kStepTimeoutMs), 3);
  // Stepping only produces frames; waiting for the third image callback makes sure all three have
  // reached the reader before acquiring.
  ASSERT_TRUE(rig_.log.wait_for("image", 3));
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
  // Frames are numbered from zero, so the newest of three is frame 2.
  EXPECT_EQ(velmora_ndk_image_frame_number(image), 2);
  // The two older images are gone, not merely skipped.
  EXPECT_EQ(live_objects().find("AImage 1\n") != std::string::npos, true) << live_objects();
  AImage* none = nullptr;
  // After the older images were dropped, nothing is left queued.
  EXPECT_EQ(AImageReader_acquireLatestImage(rig_.reader, &none),
            AMEDIA_IMGREADER_NO_BUFFER_AVAILABLE);
  AImage_delete(image);
}

TEST_F(StandIn, AcquireNextImageGoesOldestFirst) {
  ASSERT_EQ(rig_.open("0", 320, 240, 4), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(3, kStepTimeoutMs), 3);
  int64_t previous_timestamp = -1;
  // acquireNextImage must return frames 0, 1 and 2 in order with strictly rising timestamps.
  // Because previous_timestamp starts at -1, the first timestamp only has to be non-negative.
  for (int64_t frame = 0; frame < 3; ++frame) {
    AImage* image = nullptr;
    ASSERT_EQ(AImageReader_acquireNextImage(rig_.reader, &image), AMEDIA_OK);
    EXPECT_EQ(velmora_ndk_image_frame_number(image), frame);
    int64_t timestamp = 0;
    ASSERT_EQ(AImage_getTimestamp(image, &timestamp), AMEDIA_OK);
    EXPECT_GT(timestamp, previous_timestamp);
    previous_timestamp = timestamp;
    AImage_delete(image);
  }
}

TEST_F(StandIn, HoldingMaxImagesStopsAcquiring) {
  ASSERT_EQ(rig_.open("0", 320, 240, 2), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  AImage* held[2] = {};
  // Stepping before each acquire makes the two held images distinct frames, 0 and 1.
  for (AImage*& image : held) {
    ASSERT_EQ(velmora_ndk_step_frames(1, kStepTimeoutMs), 1);
    ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
  }
  // Two more buffers belong to the camera: frames 2 and 3 wait in them,
  // frame 4 has nowhere to go.
  ASSERT_EQ(velmora_ndk_step_frames(3, kStepTimeoutMs), 3);
  // Frame 4 is the one with nowhere to go, and waiting for the loss confirms it was reported.
  ASSERT_TRUE(rig_.log.wait_for("buffer lost"));
  // Four image callbacks come in all: two for the held frames 0 and 1, two for frames 2 and 3. The
  // lost frame gives none.
  EXPECT_TRUE(rig_.log.wait_for("image", 4));
  AImage* next = nullptr;
  // Both acquire calls refuse while maxImages images are held, even though frames wait.
  EXPECT_EQ(AImageReader_acquireLatestImage(rig_.reader, &next),
            AMEDIA_IMGREADER_MAX_IMAGES_ACQUIRED);
  EXPECT_EQ(AImageReader_acquireNextImage(rig_.reader, &next),
            AMEDIA_IMGREADER_MAX_IMAGES_ACQUIRED);
  AImage_delete(held[0]);
  AImage_delete(held[1]);
  // Once both are freed, latest steps past frame 2 and returns frame 3, the newest that reached a
  // buffer.
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &next), AMEDIA_OK);
  EXPECT_EQ(velmora_ndk_image_frame_number(next), 3);
  AImage_delete(next);
}

// As the NDK does it, acquireLatestImage needs a free image slot to step
// past older images: holding maxImages - 1 images gets the oldest.
TEST_F(StandIn, AcquireLatestWithOneSlotLeftGetsTheOldest) {
  ASSERT_EQ(rig_.open("0", 320, 240, 2), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(1, kStepTimeoutMs), 1);
  AImage* held = nullptr;
  // Frame 0 is held, leaving one of the two slots free.
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &held), AMEDIA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(2, kStepTimeoutMs), 2);
  AImage* next = nullptr;
  // Frames 1 and 2 are queued, but with one slot left, latest cannot step past frame 1, so it
  // returns frame 1 instead of frame 2.
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &next), AMEDIA_OK);
  EXPECT_EQ(velmora_ndk_image_frame_number(next), 1);
  // Freeing frame 0 restores a spare slot, so the next latest call returns frame 2.
  AImage_delete(held);
  AImage* newest = nullptr;
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &newest), AMEDIA_OK);
  EXPECT_EQ(velmora_ndk_image_frame_number(newest), 2);
  AImage_delete(newest);
  AImage_delete(next);
}

TEST_F(StandIn, ImageListenerRunsOnTheReadersOwnThread) {
  ASSERT_EQ(rig_.open("0", 320, 240), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(2, kStepTimeoutMs), 2);
  ASSERT_TRUE(rig_.log.wait_for("image", 2));
  std::set<std::thread::id> image_threads;
  std::set<std::thread::id> camera_threads;
  // Entries named "image" come from the reader's listener; all others are camera callbacks.
  for (const auto& entry : rig_.log.entries()) {
    (entry.what == "image" ? image_threads : camera_threads).insert(entry.thread);
  }
  // All image callbacks share one thread, it is not the test's thread, and no camera callback ran
  // on it.
  ASSERT_EQ(image_threads.size(), 1u);
  EXPECT_EQ(image_threads.count(std::this_thread::get_id()), 0u);
  EXPECT_EQ(camera_threads.count(*image_threads.begin()), 0u);
}

// ---- Image layouts ------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int layout;
  // Bytes added at the end of every luma row; the chroma strides in the table follow from it.
  int padding;
  int width, height;
  // Expected strides: luma row, chroma row, and chroma pixel step (2 when U and V interleave, 1
  // when they are separate).
  int32_t y_stride, uv_stride, uv_pixel_stride;
  // Plane lengths run to the last sample of the last row, not to the end of its padded row.
  int y_length, uv_length;
};

// Shows the case by its name in test output.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// For Nv12Padded, 640 plus 64 padding gives a stride of 704, and luma ends 640 bytes into row 479:
// 704 * 479 + 640 = 337856. In interleaved chroma the U plane ends one byte before the row's 640th
// byte, hence 639.
const LayoutCase kLayoutCases[] = {
    // Rows as long as the picture; the chroma planes of NV21 end one byte
    // before their block, as on phones (1920x1080 gives 1036799).
    {"Nv21", VELMORA_NDK_LAYOUT_NV21, 0, 1920, 1080, 1920, 1920, 2, 1920 * 1080, 1920 * 540 - 1},
    {"Nv12Padded", VELMORA_NDK_LAYOUT_NV12, 64, 640, 480, 704, 704, 2, 704 * 479 + 640,
     704 * 239 + 639},
    {"I420Padded", VELMORA_NDK_LAYOUT_I420, 32, 320, 240, 352, 176, 1, 352 * 239 + 320,
     176 * 119 + 160},
    // Odd sizes round the chroma planes up.
    {"Nv21Odd", VELMORA_NDK_LAYOUT_NV21, 0, 321, 241, 321, 322, 2, 321 * 240 + 321,
     322 * 120 + 321},
    {"I420Odd", VELMORA_NDK_LAYOUT_I420, 0, 321, 241, 321, 161, 1, 321 * 240 + 321,
     161 * 120 + 161},
};

class StandInLayouts : public StandIn, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StandInLayouts, PlanesHoldThePatternInTheLayout) {
  const LayoutCase& c = GetParam();
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  // Camera 0 gets this one YUV size, so odd and large sizes can be opened.
  ASSERT_EQ(velmora_ndk_set_cameras(("yuv=" + size).c_str()), 0);
  ASSERT_EQ(velmora_ndk_set_layout(c.layout, c.padding), 0);
  ASSERT_EQ(rig_.open("0", c.width, c.height), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // Two frames are stepped so the latest image is frame 1, and the pattern is checked for a
  // non-zero frame number.
  ASSERT_EQ(velmora_ndk_step_frames(2, kStepTimeoutMs), 2);
  AImage* image = nullptr;
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
  // The frame number is kept to draw the reference pattern for the same frame.
  const int64_t frame = velmora_ndk_image_frame_number(image);
  EXPECT_EQ(frame, 1);

  int32_t planes = 0;
  int32_t format = 0;
  AImageCropRect crop{};
  ASSERT_EQ(AImage_getNumberOfPlanes(image, &planes), AMEDIA_OK);
  ASSERT_EQ(AImage_getFormat(image, &format), AMEDIA_OK);
  ASSERT_EQ(AImage_getCropRect(image, &crop), AMEDIA_OK);
  EXPECT_EQ(planes, 3);
  EXPECT_EQ(format, AIMAGE_FORMAT_YUV_420_888);
  // The crop must cover the whole picture, with no margin taken off.
  EXPECT_EQ(crop.right, c.width);
  EXPECT_EQ(crop.bottom, c.height);

  uint8_t* data[3] = {};
  int length[3] = {};
  int32_t row_stride[3] = {};
  int32_t pixel_stride[3] = {};
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(AImage_getPlaneData(image, p, &data[p], &length[p]), AMEDIA_OK);
    ASSERT_EQ(AImage_getPlaneRowStride(image, p, &row_stride[p]), AMEDIA_OK);
    ASSERT_EQ(AImage_getPlanePixelStride(image, p, &pixel_stride[p]), AMEDIA_OK);
  }
  EXPECT_EQ(row_stride[0], c.y_stride);
  EXPECT_EQ(pixel_stride[0], 1);
  EXPECT_EQ(length[0], c.y_length);
  for (int p = 1; p < 3; ++p) {
    EXPECT_EQ(row_stride[p], c.uv_stride);
    EXPECT_EQ(pixel_stride[p], c.uv_pixel_stride);
    EXPECT_EQ(length[p], c.uv_length);
  }
  // In the interleaved layouts U and V share one buffer one byte apart: NV21 puts V first, so U is
  // at V + 1, and NV12 is the reverse. The I420 planes are separate, so no relation is checked.
  if (c.layout == VELMORA_NDK_LAYOUT_NV21) {
    EXPECT_EQ(data[1], data[2] + 1);
  } else if (c.layout == VELMORA_NDK_LAYOUT_NV12) {
    EXPECT_EQ(data[2], data[1] + 1);
  }

  // The same picture drawn by the control interface into planes of our
  // own, sample by sample.
  const int cw = (c.width + 1) / 2;
  // The chroma size rounds up: 321x241 gives 161x121, matching the odd cases' chroma strides.
  const int ch = (c.height + 1) / 2;
  std::vector<uint8_t> y(static_cast<size_t>(c.width) * c.height);
  std::vector<uint8_t> u(static_cast<size_t>(cw) * ch);
  std::vector<uint8_t> v(u.size());
  // The reference planes are tight: luma stride is the width, and chroma stride is cw with pixel
  // step 1, so they can be indexed directly.
  velmora_ndk_pattern(c.width, c.height, frame, y.data(), c.width, u.data(), v.data(), cw, 1);
  int y_wrong = 0;
  int uv_wrong = 0;
  for (int row = 0; row < c.height; ++row) {
    for (int x = 0; x < c.width; ++x) {
      // Rows are indexed by the image's own stride, so padding bytes are never compared.
      y_wrong += data[0][row * row_stride[0] + x] != y[static_cast<size_t>(row) * c.width + x];
    }
  }
  for (int row = 0; row < ch; ++row) {
    for (int x = 0; x < cw; ++x) {
      // One offset serves both chroma planes because their strides were checked equal above; in
      // the interleaved layouts it steps every second byte.
      const int at = row * row_stride[1] + x * pixel_stride[1];
      uv_wrong += data[1][at] != u[static_cast<size_t>(row) * cw + x];
      uv_wrong += data[2][at] != v[static_cast<size_t>(row) * cw + x];
    }
  }
  EXPECT_EQ(y_wrong, 0);
  EXPECT_EQ(uv_wrong, 0);
  // The pattern is not flat: luma, U and V each take many values.
  EXPECT_GT(std::set<uint8_t>(y.begin(), y.end()).size(), 200u);
  EXPECT_GT(std::set<uint8_t>(u.begin(), u.end()).size(), 60u);
  EXPECT_GT(std::set<uint8_t>(v.begin(), v.end()).size(), 60u);
  AImage_delete(image);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInLayouts, ::testing::ValuesIn(kLayoutCases),
                         case_name<LayoutCase>);

// ---- Requests ---------------------------------------------------------------

// The NDK copies a request's settings when it is submitted: changing the
// request afterwards changes nothing until it is submitted again.
TEST_F(StandIn, SubmittedSettingsAreCopiedAndRecorded) {
  ASSERT_EQ(rig_.open("0", 640, 480), ACAMERA_OK);
  const uint8_t daylight = ACAMERA_CONTROL_AWB_MODE_DAYLIGHT;
  // Daylight is in the request when it is first submitted.
  ASSERT_EQ(ACaptureRequest_setEntry_u8(rig_.request, ACAMERA_CONTROL_AWB_MODE, 1, &daylight),
            ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  const uint8_t shade = ACAMERA_CONTROL_AWB_MODE_SHADE;
  // Changing the request after it was submitted must not reach the frame stepped next, which still
  // reports daylight.
  ASSERT_EQ(ACaptureRequest_setEntry_u8(rig_.request, ACAMERA_CONTROL_AWB_MODE, 1, &shade),
            ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(1, kStepTimeoutMs), 1);
  ASSERT_TRUE(rig_.log.wait_for("completed"));
  // Setting an entry submits nothing, so there is still only one submission.
  ASSERT_EQ(velmora_ndk_submission_count(), 1);

  // Resubmitting is what carries shade to the next frame.
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(1, kStepTimeoutMs), 1);
  ASSERT_TRUE(rig_.log.wait_for("completed", 2));

  std::vector<int64_t> results;
  for (const auto& entry : rig_.log.entries()) {
    // Each "completed" entry carries the result's white-balance mode, so the two results read
    // daylight, then shade.
    if (entry.what == "completed") results.push_back(entry.value);
  }
  EXPECT_EQ(results, (std::vector<int64_t>{daylight, shade}));
  ASSERT_EQ(velmora_ndk_submission_count(), 2);
  const int expected[] = {daylight, shade};
  for (int i = 0; i < 2; ++i) {
    velmora_ndk_submission s{};
    ASSERT_EQ(velmora_ndk_get_submission(i, &s), 0);
    EXPECT_EQ(s.camera, 0);
    EXPECT_EQ(s.repeating, 1);
    // Sequence ids count up from 0 with each submission.
    EXPECT_EQ(s.sequence_id, i);
    EXPECT_EQ(s.awb_mode, expected[i]);
    EXPECT_EQ(s.control_mode, ACAMERA_CONTROL_MODE_AUTO);
  }
  // The first repeating sequence ended when the second replaced it.
  EXPECT_EQ(rig_.log.count("sequence completed"), 1);
}

TEST_F(StandIn, ARequestEntryCanBeReadBackAndRemoved) {
  ASSERT_EQ(rig_.open("0", 640, 480), ACAMERA_OK);
  ACameraMetadata_const_entry entry{};
  ASSERT_EQ(ACaptureRequest_getConstEntry(rig_.request, ACAMERA_CONTROL_MODE, &entry), ACAMERA_OK);
  // The rig's request starts with control mode AUTO.
  EXPECT_EQ(entry.data.u8[0], ACAMERA_CONTROL_MODE_AUTO);
  const int32_t fps[] = {30, 30};
  ASSERT_EQ(ACaptureRequest_setEntry_i32(rig_.request, ACAMERA_CONTROL_AE_TARGET_FPS_RANGE, 2, fps),
            ACAMERA_OK);
  ASSERT_EQ(
      ACaptureRequest_getConstEntry(rig_.request, ACAMERA_CONTROL_AE_TARGET_FPS_RANGE, &entry),
      ACAMERA_OK);
  EXPECT_EQ(entry.count, 2u);
  EXPECT_EQ(entry.data.i32[0], 30);
  // A count of 0 with null data removes the entry, after which it reads as not found.
  ASSERT_EQ(ACaptureRequest_setEntry_u8(rig_.request, ACAMERA_CONTROL_AWB_MODE, 0, nullptr),
            ACAMERA_OK);
  EXPECT_EQ(ACaptureRequest_getConstEntry(rig_.request, ACAMERA_CONTROL_AWB_MODE, &entry),
            ACAMERA_ERROR_METADATA_NOT_FOUND);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  velmora_ndk_submission s{};
  ASSERT_EQ(velmora_ndk_get_submission(0, &s), 0);
  // A submission without a white-balance entry is recorded with -1.
  EXPECT_EQ(s.awb_mode, -1);
}

// ---- Threads ----------------------------------------------------------------

// Device, session and capture callbacks come on one thread per device,
// never the application's.
TEST_F(StandIn, CameraCallbacksComeOnOneLooperThread) {
  ASSERT_EQ(rig_.open("0", 320, 240), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(3, kStepTimeoutMs), 3);
  ASSERT_TRUE(rig_.log.wait_for("completed", 3));
  std::set<std::thread::id> threads;
  for (const auto& entry : rig_.log.entries()) {
    // Image entries are left out because they come on the reader's own thread.
    if (entry.what != "image") threads.insert(entry.thread);
  }
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  // "active" comes from the session's state callbacks, and at least one "started" comes for each
  // of the three frames.
  EXPECT_GE(rig_.log.count("active"), 1);
  EXPECT_GE(rig_.log.count("started"), 3);
}

struct ClosedCase {
  const char* name;
  // Where onClosed is delivered, passed to velmora_ndk_set_closed_callback_thread.
  int where;
  // Whether onClosed is expected on the thread that calls close.
  bool on_closing_thread;
};

// Shows the case by its name in test output.
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

const ClosedCase kClosedCases[] = {
    {"OnTheClosingThread", VELMORA_NDK_CLOSED_ON_CALLER, true},
    {"OnTheLooper", VELMORA_NDK_CLOSED_ON_LOOPER, false},
};

class StandInClosed : public StandIn, public ::testing::WithParamInterface<ClosedCase> {};

// onClosed on the closing thread itself, before close returns, is what
// makes a capture that holds its own lock across close deadlock: here the
// lock is only tried, so the test sees it held instead of hanging.
TEST_P(StandInClosed, OnClosedComesWhereChosen) {
  const ClosedCase& c = GetParam();
  // The choice is made before the camera is opened.
  velmora_ndk_set_closed_callback_thread(c.where);
  ASSERT_EQ(rig_.open("0", 320, 240), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(2, kStepTimeoutMs), 2);
  ASSERT_TRUE(rig_.log.wait_for("completed", 2));
  ASSERT_EQ(ACameraCaptureSession_stopRepeating(rig_.session), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_settle(kStepTimeoutMs), 0);

  std::mutex capture_lock;
  std::thread::id closed_on;
  bool lock_was_free = false;
  rig_.on_closed = [&] {
    closed_on = std::this_thread::get_id();
    // Tries for a while instead of blocking: on the closing thread this
    // lock would never come free.
    for (int attempt = 0; attempt < 100 && !lock_was_free; ++attempt) {
      lock_was_free = capture_lock.try_lock();
      if (!lock_was_free) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (lock_was_free) capture_lock.unlock();
  };
  {
    // The lock is held across close, as a capture guarding its own state would hold it.
    std::lock_guard<std::mutex> hold(capture_lock);
    ACameraCaptureSession_close(rig_.session);
  }
  ASSERT_TRUE(rig_.log.wait_for("closed"));
  // The session is closed, so the pointer is cleared to keep TearDown's release from closing it
  // again.
  rig_.session = nullptr;
  EXPECT_EQ(closed_on == std::this_thread::get_id(), c.on_closing_thread);
  // The lock is found free only when onClosed runs off the closing thread, after the guard has
  // gone.
  EXPECT_EQ(lock_was_free, !c.on_closing_thread);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInClosed, ::testing::ValuesIn(kClosedCases),
                         case_name<ClosedCase>);

// Closed while frames stream: the callbacks of frames under way may still
// come, but onClosed is the session's last callback, and it comes once.
TEST_F(StandIn, OnClosedIsTheLastCallbackOfAStreamingSession) {
  // Frames run free and unpaced, so the session is streaming when it is closed.
  velmora_ndk_set_manual_frames(0);
  ASSERT_EQ(velmora_ndk_set_frame_rate(0), 0);
  ASSERT_EQ(rig_.open("0", 320, 240), ACAMERA_OK);
  // The listener acquires and deletes each image itself: unpaced frames only follow reads, so
  // streaming goes on without the test reading.
  rig_.image_listener.onImageAvailable = [](void* context, AImageReader* reader) {
    AImage* image = nullptr;
    if (AImageReader_acquireLatestImage(reader, &image) == AMEDIA_OK) AImage_delete(image);
    static_cast<StandInRig*>(context)->log.add("image");
  };
  // Registering after the change makes the reader call the new function.
  ASSERT_EQ(AImageReader_setImageListener(rig_.reader, &rig_.image_listener), AMEDIA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // Five completions show streaming is well under way before close.
  ASSERT_TRUE(rig_.log.wait_for("completed", 5));
  ACameraCaptureSession_close(rig_.session);
  ASSERT_TRUE(rig_.log.wait_for("closed"));
  rig_.session = nullptr;
  ACameraDevice_close(rig_.device);
  rig_.device = nullptr;
  const auto entries = rig_.log.entries();
  int closed = 0;
  bool after_closed = false;
  // Image entries are skipped because they come on the reader's thread and may follow onClosed.
  // Any camera callback seen after the first "closed" sets after_closed.
  for (const auto& entry : entries) {
    if (entry.what == "image") continue;
    if (closed > 0) after_closed = true;
    closed += entry.what == "closed";
  }
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(after_closed);
}

// ---- Pacing -----------------------------------------------------------------

// Without a frame rate a frame is ready as soon as the last one was read,
// and not before.
TEST_F(StandIn, UnpacedFramesFollowTheReader) {
  velmora_ndk_set_manual_frames(0);
  ASSERT_EQ(velmora_ndk_set_frame_rate(0), 0);
  ASSERT_EQ(rig_.open("0", 320, 240), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  for (int read = 1; read <= 5; ++read) {
    ASSERT_TRUE(rig_.log.wait_for("image", read));
    AImage* image = nullptr;
    ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
    // Frame n is only made once frame n - 1 was acquired.
    EXPECT_EQ(velmora_ndk_image_frame_number(image), read - 1);
    AImage_delete(image);
  }
}

// A paced camera goes on producing while nobody reads: once every buffer
// holds an unread image, frames are lost and what waits grows stale.
TEST_F(StandIn, PacedFramesNobodyReadsAreLost) {
  velmora_ndk_set_manual_frames(0);
  // At 240 frames a second with room for 2 images, the buffers fill quickly while nobody reads.
  ASSERT_EQ(velmora_ndk_set_frame_rate(240), 0);
  ASSERT_EQ(rig_.open("0", 320, 240, 2), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // Two losses are waited for, so more frames were made than the buffers hold.
  ASSERT_TRUE(rig_.log.wait_for("buffer lost", 2));
  EXPECT_TRUE(rig_.log.wait_for("image", 4));
  AImage* image = nullptr;
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
  // Four images arrived, frames 0 to 3, and later frames were lost, so the newest image the reader
  // has is frame 3, older than what the camera last made.
  EXPECT_EQ(velmora_ndk_image_frame_number(image), 3);
  AImage_delete(image);
}

// ---- Faults -----------------------------------------------------------------

struct FaultCase {
  const char* name;
  int fault;
  // Extra value for the fault. For an error, 0 leaves the default device error.
  int value;
  // Name of the log entry the fault must produce.
  const char* callback;
  // Value that entry must carry.
  int64_t callback_value;
};

// Shows the case by its name in test output.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kFaultCases[] = {
    {"Disconnect", VELMORA_NDK_FAULT_DISCONNECT, 0, "disconnected", 0},
    {"ErrorDefault", VELMORA_NDK_FAULT_ERROR, 0, "error", ERROR_CAMERA_DEVICE},
    {"ErrorService", VELMORA_NDK_FAULT_ERROR, ERROR_CAMERA_SERVICE, "error", ERROR_CAMERA_SERVICE},
};

class StandInFaults : public StandIn, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StandInFaults, DeviceGoesAwayAfterFrames) {
  const FaultCase& c = GetParam();
  // The third argument is how many frames come before the fault, here 4.
  ASSERT_EQ(velmora_ndk_inject_fault("0", c.fault, 4, c.value), 0);
  ASSERT_EQ(rig_.open("0", 320, 240, 8), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // Four frames, then the fault instead of a fifth.
  EXPECT_EQ(velmora_ndk_step_frames(4, kStepTimeoutMs), 4);
  // No frame is expected, so a short timeout is used and the answer is 0 frames produced.
  EXPECT_EQ(velmora_ndk_step_frames(1, 200), 0);
  ASSERT_TRUE(rig_.log.wait_for(c.callback));
  EXPECT_EQ(rig_.log.count("completed"), 4);
  for (const auto& entry : rig_.log.entries()) {
    if (entry.what == c.callback) {
      EXPECT_EQ(entry.value, c.callback_value);
    }
  }
  EXPECT_EQ(velmora_ndk_frames_produced("0"), 4u);
  // After the fault, the device answers disconnected to new requests, but closing it still works.
  EXPECT_EQ(rig_.start_repeating(), ACAMERA_ERROR_CAMERA_DISCONNECTED);
  ACaptureRequest* another = nullptr;
  EXPECT_EQ(ACameraDevice_createCaptureRequest(rig_.device, TEMPLATE_PREVIEW, &another),
            ACAMERA_ERROR_CAMERA_DISCONNECTED);
  // Closing still works: the careful release in TearDown finds nothing wrong.
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInFaults, ::testing::ValuesIn(kFaultCases),
                         case_name<FaultCase>);

TEST_F(StandIn, NoBufferForAWhileThenFramesAgain) {
  // After 2 frames, the next 3 come without a buffer: frames 2, 3 and 4 complete without images,
  // and frame 5 has one again.
  ASSERT_EQ(velmora_ndk_inject_fault("0", VELMORA_NDK_FAULT_NO_BUFFER, 2, 3), 0);
  ASSERT_EQ(rig_.open("0", 320, 240, 8), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  ASSERT_EQ(velmora_ndk_step_frames(5, kStepTimeoutMs), 5);
  ASSERT_TRUE(rig_.log.wait_for("completed", 5));
  // Frames 0 and 1 have images, 2 to 4 complete without one.
  for (int64_t frame = 0; frame < 2; ++frame) {
    AImage* image = nullptr;
    ASSERT_EQ(AImageReader_acquireNextImage(rig_.reader, &image), AMEDIA_OK);
    EXPECT_EQ(velmora_ndk_image_frame_number(image), frame);
    AImage_delete(image);
  }
  AImage* image = nullptr;
  // Frames 0 and 1 were taken, and the three frames without buffers left nothing behind.
  EXPECT_EQ(AImageReader_acquireNextImage(rig_.reader, &image),
            AMEDIA_IMGREADER_NO_BUFFER_AVAILABLE);
  ASSERT_EQ(velmora_ndk_step_frames(1, kStepTimeoutMs), 1);
  ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
  EXPECT_EQ(velmora_ndk_image_frame_number(image), 5);
  AImage_delete(image);
}

// ---- Misuse -----------------------------------------------------------------

struct MisuseCase {
  const char* name;
  // Does the wrong thing on an open, repeating rig and returns what the
  // stand-in answered (0 when the call answers nothing).
  std::function<int(StandInRig&)> misuse;
  // The answer the case must get back.
  int expected;
  // Words the misuse record must contain.
  const char* words;
};

// Shows the case by its name in test output.
void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }

// Each lambda runs on a rig that is open and repeating. Whatever it leaves behind is excused,
// because the test then calls expect_misuse, which turns off TearDown's clean checks.
const MisuseCase kMisuseCases[] = {
    {"WrongTagType",
     [](StandInRig& r) {
       const int32_t mode = ACAMERA_CONTROL_AWB_MODE_SHADE;
       return static_cast<int>(
           ACaptureRequest_setEntry_i32(r.request, ACAMERA_CONTROL_AWB_MODE, 1, &mode));
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "holds byte values, not int32"},
    {"CharacteristicsTagInARequest",
     [](StandInRig& r) {
       const uint8_t facing = ACAMERA_LENS_FACING_FRONT;
       return static_cast<int>(
           ACaptureRequest_setEntry_u8(r.request, ACAMERA_LENS_FACING, 1, &facing));
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "cannot be set in a capture request"},
    {"NullOutput",
     [](StandInRig& r) {
       return static_cast<int>(ACameraManager_getCameraIdList(r.manager, nullptr));
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "getCameraIdList: null output"},
    {"ManualTemplate",
     [](StandInRig& r) {
       ACaptureRequest* manual = nullptr;
       return static_cast<int>(
           ACameraDevice_createCaptureRequest(r.device, TEMPLATE_MANUAL, &manual));
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "template 6 is not supported"},
    {"RequestFreedTwice",
     [](StandInRig& r) {
       ACaptureRequest* extra = nullptr;
       ACameraDevice_createCaptureRequest(r.device, TEMPLATE_PREVIEW, &extra);
       ACaptureRequest_free(extra);
       // The second free of the same pointer is what gets recorded.
       ACaptureRequest_free(extra);
       return 0;
     },
     0, "ACaptureRequest_free: ACaptureRequest"},
    {"TargetNotInTheSession",
     [](StandInRig& r) {
       AImageReader* other = nullptr;
       ANativeWindow* window = nullptr;
       ACameraOutputTarget* target = nullptr;
       ACaptureRequest* request = nullptr;
       AImageReader_new(320, 240, AIMAGE_FORMAT_YUV_420_888, 2, &other);
       AImageReader_getWindow(other, &window);
       ACameraOutputTarget_create(window, &target);
       ACameraDevice_createCaptureRequest(r.device, TEMPLATE_PREVIEW, &request);
       // The target belongs to a reader the session was not created with.
       ACaptureRequest_addTarget(request, target);
       const camera_status_t status =
           ACameraCaptureSession_capture(r.session, nullptr, 1, &request, nullptr);
       ACaptureRequest_free(request);
       ACameraOutputTarget_free(target);
       AImageReader_delete(other);
       return static_cast<int>(status);
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "not an output of the session"},
    {"RequestWithoutTarget",
     [](StandInRig& r) {
       ACaptureRequest* request = nullptr;
       ACameraDevice_createCaptureRequest(r.device, TEMPLATE_PREVIEW, &request);
       const camera_status_t status =
           ACameraCaptureSession_setRepeatingRequest(r.session, nullptr, 1, &request, nullptr);
       ACaptureRequest_free(request);
       return static_cast<int>(status);
     },
     ACAMERA_ERROR_INVALID_PARAMETER, "has no target"},
    {"UnsupportedOutputSize",
     [](StandInRig& r) {
       AImageReader* other = nullptr;
       ANativeWindow* window = nullptr;
       ACaptureSessionOutput* output = nullptr;
       ACaptureSessionOutputContainer* container = nullptr;
       ACameraCaptureSession* session = nullptr;
       // 1000x700 is not among camera 0's listed YUV sizes, so session creation fails with a
       // configure error.
       AImageReader_new(1000, 700, AIMAGE_FORMAT_YUV_420_888, 2, &other);
       AImageReader_getWindow(other, &window);
       ACaptureSessionOutput_create(window, &output);
       ACaptureSessionOutputContainer_create(&container);
       ACaptureSessionOutputContainer_add(container, output);
       const camera_status_t status =
           ACameraDevice_createCaptureSession(r.device, container, &r.session_callbacks, &session);
       ACaptureSessionOutputContainer_free(container);
       ACaptureSessionOutput_free(output);
       AImageReader_delete(other);
       return static_cast<int>(status);
     },
     ACAMERA_ERROR_STREAM_CONFIGURE_FAIL, "has no output of format 0x23 at 1000x700"},
    {"ReplacedSessionUsed",
     [](StandInRig& r) {
       ACameraCaptureSession* newer = nullptr;
       // A new session on the same device closes the old one, so repeating on the old one answers
       // session closed.
       ACameraDevice_createCaptureSession(r.device, r.container, &r.session_callbacks, &newer);
       const camera_status_t status =
           ACameraCaptureSession_setRepeatingRequest(r.session, nullptr, 1, &r.request, nullptr);
       ACameraCaptureSession_close(r.session);
       // The rig adopts the newer session, so TearDown releases it.
       r.session = newer;
       return static_cast<int>(status);
     },
     ACAMERA_ERROR_SESSION_CLOSED, "the session was closed"},
    {"WhiteBalanceWithoutAutoControl",
     [](StandInRig& r) {
       const uint8_t off = ACAMERA_CONTROL_MODE_OFF;
       const uint8_t daylight = ACAMERA_CONTROL_AWB_MODE_DAYLIGHT;
       ACaptureRequest_setEntry_u8(r.request, ACAMERA_CONTROL_MODE, 1, &off);
       ACaptureRequest_setEntry_u8(r.request, ACAMERA_CONTROL_AWB_MODE, 1, &daylight);
       return static_cast<int>(r.start_repeating());
     },
     ACAMERA_OK, "only takes effect with ACAMERA_CONTROL_MODE_AUTO"},
    {"DeviceClosedBeforeSession",
     [](StandInRig& r) {
       const camera_status_t status = ACameraDevice_close(r.device);
       r.device = nullptr;
       // The session was closed for the application: closing it is still
       // its job, and answers nothing.
       return static_cast<int>(status);
     },
     ACAMERA_OK, "closed while its capture session is still open"},
    {"ReaderDeletedWithImagesOut",
     [](StandInRig& r) {
       velmora_ndk_step_frames(1, kStepTimeoutMs);
       r.log.wait_for("image");
       AImage* image = nullptr;
       // The image is taken before the reader is deleted; using it afterwards answers invalid
       // object.
       AImageReader_acquireLatestImage(r.reader, &image);
       ACameraCaptureSession_stopRepeating(r.session);
       AImageReader_delete(r.reader);
       r.reader = nullptr;
       int32_t width = 0;
       const media_status_t status = AImage_getWidth(image, &width);
       AImage_delete(image);
       return static_cast<int>(status);
     },
     AMEDIA_ERROR_INVALID_OBJECT, "used after its reader was deleted"},
    {"ReaderDeletedWhileStreaming",
     [](StandInRig& r) {
       // The reader goes while repeating continues, so the next frame finds its window gone and is
       // recorded.
       AImageReader_delete(r.reader);
       r.reader = nullptr;
       velmora_ndk_step_frames(1, kStepTimeoutMs);
       r.log.wait_for("buffer lost");
       return 0;
     },
     0, "streams into the window of an AImageReader that was deleted"},
    {"CallbackRequestFreed",
     [](StandInRig& r) {
       r.capture_callbacks.onCaptureStarted = [](void*, ACameraCaptureSession*,
                                                 const ACaptureRequest* request, int64_t) {
         ACaptureRequest_free(const_cast<ACaptureRequest*>(request));
       };
       r.start_repeating();
       velmora_ndk_step_frames(1, kStepTimeoutMs);
       r.log.wait_for("completed");
       return 0;
     },
     0, "is the copy a callback was given"},
    {"CameraOpenedTwice",
     [](StandInRig& r) {
       ACameraDevice* second = nullptr;
       // The second open succeeds, but the first device is disconnected, and that arrives on the
       // rig's callbacks.
       const camera_status_t status =
           ACameraManager_openCamera(r.manager, "0", &r.device_callbacks, &second);
       r.log.wait_for("disconnected");
       ACameraDevice_close(second);
       return static_cast<int>(status);
     },
     ACAMERA_OK, "opened again while it is open"},
};

class StandInMisuse : public StandIn, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(StandInMisuse, IsAnsweredAndRecorded) {
  const MisuseCase& c = GetParam();
  ASSERT_EQ(rig_.open("0", 640, 480), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // The record must be empty before the case runs, so the words found afterwards come from the
  // case itself.
  ASSERT_EQ(velmora_ndk_misuse_count(), 0) << misuse_text();
  EXPECT_EQ(c.misuse(rig_), c.expected);
  expect_misuse(c.words);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInMisuse, ::testing::ValuesIn(kMisuseCases),
                         case_name<MisuseCase>);

// The front camera lists fewer white-balance modes than the back one.
TEST_F(StandIn, WhiteBalanceTheFrontCameraLacksIsRecorded) {
  // Camera 1 by default lists only modes 1, 5 and 6, and shade is not among them.
  ASSERT_EQ(rig_.open("1", 640, 480), ACAMERA_OK);
  const uint8_t shade = ACAMERA_CONTROL_AWB_MODE_SHADE;
  ASSERT_EQ(ACaptureRequest_setEntry_u8(rig_.request, ACAMERA_CONTROL_AWB_MODE, 1, &shade),
            ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  // The submission still succeeds, and the unavailable mode is only recorded.
  expect_misuse("white-balance mode 8 submitted, not one of its available modes");
}

// A whole careful capture: open, stream, read frames, change the white
// balance by resubmitting, release in order.  Nothing is misused and
// nothing is left alive (checked in TearDown).
TEST_F(StandIn, ACarefulCaptureLeavesNothingBehind) {
  // Unpaced free frames: each read lets the next frame through.
  velmora_ndk_set_manual_frames(0);
  ASSERT_EQ(velmora_ndk_set_frame_rate(0), 0);
  ASSERT_EQ(rig_.open("1", 640, 480), ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  for (int read = 1; read <= 3; ++read) {
    ASSERT_TRUE(rig_.log.wait_for("image", read));
    AImage* image = nullptr;
    ASSERT_EQ(AImageReader_acquireLatestImage(rig_.reader, &image), AMEDIA_OK);
    AImage_delete(image);
  }
  const uint8_t daylight = ACAMERA_CONTROL_AWB_MODE_DAYLIGHT;
  ASSERT_EQ(ACaptureRequest_setEntry_u8(rig_.request, ACAMERA_CONTROL_AWB_MODE, 1, &daylight),
            ACAMERA_OK);
  ASSERT_EQ(rig_.start_repeating(), ACAMERA_OK);
  velmora_ndk_submission last{};
  // count minus one is the index of the latest submission.
  ASSERT_EQ(velmora_ndk_get_submission(velmora_ndk_submission_count() - 1, &last), 0);
  EXPECT_EQ(last.awb_mode, daylight);
  // The camera is recorded by index, 1 for the camera with id "1".
  EXPECT_EQ(last.camera, 1);
}

}  // namespace
