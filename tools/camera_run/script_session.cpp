// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tools/camera_run/script_session.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "extension/script_contract.h"
#include "host/host.h"
#include "tools/camera_run/frame_grabber.h"
#include "tools/camera_run/frame_png.h"

namespace velmora::tools {
namespace {

using host::Value;

// InitCam queues its status event at once; the wait only guards against an
// extension that never sends one.
constexpr auto kStatusEventWait = std::chrono::seconds(5);

// Pumps the event queue, as the runtime does between script frames, until
// the context has been sent an event.
std::optional<host::StatusEvent> awaitStatusEvent(host::Context& context) {
  // InitCam is called before this wait, so an event queued at once is seen on the first check.
  const auto deadline = std::chrono::steady_clock::now() + kStatusEventWait;
  while (context.events().empty() && std::chrono::steady_clock::now() < deadline) {
    // Sleeps a millisecond only when the pump reports zero, so the loop does not spin hot while
    // idle.
    if (host::pumpEvents() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (context.events().empty()) return std::nullopt;
  // Only the first event is looked at; any later ones stay unread here.
  return context.events().front();
}

// Opens the camera and reports the outcome; true when it opened.
bool openCamera(const RunOptions& options, host::Context& context, std::ostream& out,
                std::ostream& err) {
  context.call("InitCam", {Value::integer(options.camera)});
  // No newline yet: the status event is appended to this same line, or a newline alone if none
  // comes.
  out << "InitCam(" << options.camera << ")";
  const std::optional<host::StatusEvent> event = awaitStatusEvent(context);
  if (!event) {
    out << "\n";
    err << "InitCam sent no status event within " << kStatusEventWait.count() << " s\n";
    return false;
  }
  out << ": status event code " << event->code << ", level " << event->level << "\n";
  // Only kEventCreated counts as opened. kEventError and any other code both fail, with different
  // messages.
  if (event->code == contract::kEventError) {
    err << "camera " << options.camera
        << " could not be opened (no such device, or it is in use)\n";
    return false;
  }
  if (event->code != contract::kEventCreated) {
    err << "InitCam answered with an unknown status event code " << event->code << "\n";
    return false;
  }
  return true;
}

void setUpCamera(const RunOptions& options, host::Context& context, std::ostream& out) {
  // Rotation goes as a number, 1.0 or 0.0; flip goes as given, any int32.
  const double rotation = options.rotate ? 1.0 : 0.0;
  const int32_t overlay = options.overlay ? 1 : 0;
  context.call("SetCamInfo",
               {Value::integer(options.width), Value::integer(options.height),
                Value::number(rotation), Value::integer(options.flip), Value::integer(overlay)});
  out << "SetCamInfo(" << options.width << ", " << options.height << ", " << rotation << ", "
      << options.flip << ", " << overlay << ")\n";
  // SetCamWhiteBalance is called only when --white-balance gave a valid mode.
  if (options.whiteBalance) {
    context.call("SetCamWhiteBalance", {Value::integer(*options.whiteBalance)});
    out << "SetCamWhiteBalance(" << *options.whiteBalance << ")\n";
  }
}

// What the run produced, once the camera is closed and the library gone.
bool reportFrames(const RunOptions& options, const FrameGrabber& grabber, std::ostream& out,
                  std::ostream& err) {
  grabber.tally().report(out);
  const host::Bitmap* last = grabber.lastFilled();
  bool good = true;
  // A run with no filled frame fails even when no --output was asked for.
  if (last == nullptr) {
    err << "no frame was filled\n";
    good = false;
  } else if (!options.output.empty()) {
    const std::string problem = writeBitmapPng(*last, options.output);
    if (problem.empty()) {
      out << "wrote " << options.output << " (" << last->width() << "x" << last->height()
          << ", grab " << grabber.lastFilledGrab() << ")\n";
    } else {
      err << problem << "\n";
      good = false;
    }
  }
  // Any grab counted as a fault fails the run, even when frames were filled and written.
  if (grabber.tally().count(GrabOutcome::kFault) > 0) good = false;
  return good;
}

bool reportMisuse(std::ostream& err) {
  if (host::misuse().empty()) return true;
  err << "the extension broke the runtime's rules:\n";
  for (const std::string& breach : host::misuse()) err << "  " << breach << "\n";
  return false;
}

}  // namespace

// Load, look up the frame buffer, open, set up and grab run in order. ReleaseCam, disposal and
// unload follow on every path past the lookup; the reports come last. The result is 0 or 1.
int playScript(const RunOptions& options, std::ostream& out, std::ostream& err) {
  std::unique_ptr<host::Extension> extension;
  try {
    extension = host::Extension::load(options.library);
  } catch (const std::exception& e) {
    err << "cannot load the extension " << options.library << ": " << e.what() << "\n";
    return 1;
  }
  // The grabber reads this matrix's size and emptiness after each GrabData to classify the grab.
  const auto* frameBuffer = static_cast<const cv::Mat*>(extension->symbol("mCameraBitmapdata"));
  if (frameBuffer == nullptr) {
    err << options.library << " exports no mCameraBitmapdata; it is not the camera extension\n";
    return 1;
  }
  out << "extension: " << options.library << "\n";

  host::Context& context = extension->createContext("");
  // An optional, so a grabber exists only once the camera opened; reportFrames runs only then.
  std::optional<FrameGrabber> grabber;
  bool good = openCamera(options, context, out, err);
  if (good) {
    setUpCamera(options, context, out);
    grabber.emplace(options, context, *frameBuffer);
    try {
      good = grabber->grabAll(out, err);
    } catch (const std::exception& e) {
      err << "grabbing stopped: " << e.what() << "\n";
      good = false;
    }
  }
  // ReleaseCam is called even when InitCam failed.
  context.call("ReleaseCam");
  out << "ReleaseCam()\n";
  extension->disposeContext(context);
  // `frameBuffer` came from the extension's symbols, so from here on it is not read. reportFrames
  // uses only the tally and the grabber's own bitmaps.
  extension.reset();

  if (grabber && !reportFrames(options, *grabber, out, err)) good = false;
  // Misuse is checked last, after the context is disposed and the extension released.
  if (!reportMisuse(err)) good = false;
  return good ? 0 : 1;
}

}  // namespace velmora::tools
