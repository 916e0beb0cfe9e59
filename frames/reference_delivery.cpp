#include "frames/reference_delivery.h"

#include "frames/bitmap_transfer.h"
#include "frames/frame_transforms.h"

namespace velmora {

void orientAndDrawReference(cv::Mat& frameBuffer, const DeliverySettings& settings) {
  orientFrame(frameBuffer, settings.rotate, settings.flipCode);
  if (settings.overlay) drawSizeOverlay(frameBuffer);
}

void deliverFrameReference(cv::Mat& frameBuffer, const DeliverySettings& settings,
                           const BitmapPixels& bitmap) {
  orientAndDrawReference(frameBuffer, settings);
  copyFrameToBitmap(eightBitPlane(frameBuffer), bitmap);
}

}  // namespace velmora
