// The camera is opened with the platform's own capture backend (V4L2 on the
// desktop), and an index in the hundreds still names a backend to OpenCV.
#include "alloc_faults/alloc_faults.h"
#include "tests/support/extension_fixture.h"
#include "tests/support/virtual_camera.h"

namespace velmora::testing {
namespace {

class CameraBackendTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VirtualCamera::loaded()) << "the virtual camera is not preloaded";
    ExtensionTest::SetUp();
  }
};

TEST_F(CameraBackendTest, OpensThroughV4l2) {
  initCam(0);
  ASSERT_TRUE(running());
  EXPECT_EQ(camera().getBackendName(), "V4L2");
  EXPECT_EQ(VirtualCamera::openDescriptors(0), 1);
}

TEST_F(CameraBackendTest, AnIndexInTheHundredsNamesTheBackend) {
  initCam(cv::CAP_V4L2 + 0);
  ASSERT_TRUE(running()) << "index 200 is V4L2's camera 0";
  EXPECT_EQ(camera().getBackendName(), "V4L2");
  EXPECT_EQ(VirtualCamera::openDescriptors(0), 1);
}

// Probing every backend for a camera that is not there cost thousands of
// allocations (8,365 with Debian's OpenCV, gphoto2's libusb scan among them);
// asking V4L2 alone costs a few dozen at most.
TEST_F(CameraBackendTest, AFailedOpenAsksNoOtherBackend) {
  host::setExtensionCodeHooks({&alloc_faults::enterCounted, &alloc_faults::leaveCounted});
  initCam(7);  // OpenCV's one-time set-up of its backends happens here
  alloc_faults::arm(0);
  initCam(7);
  const uint64_t allocations = alloc_faults::disarm();
  host::setExtensionCodeHooks({});
  EXPECT_FALSE(running());
  EXPECT_LT(allocations, 200u);
  std::printf("a failed open: %llu allocations\n", static_cast<unsigned long long>(allocations));
}

}  // namespace
}  // namespace velmora::testing
