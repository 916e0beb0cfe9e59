// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tools/camera_run/frame_grabber.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "tools/camera_run/frame_png.h"

namespace velmora::tools {
namespace {

using Clock = std::chrono::steady_clock;

// The extension writes every pixel opaque, so a word whose alpha is still
// zero was not written by this grab.
constexpr uint32_t kUnwritten = 0x00000000u;
// No progress line appears in the first two seconds of the loop, so a short run prints none. After
// that, kProgressInterval spaces the lines at least a second apart.
constexpr auto kQuietStart = std::chrono::seconds(2);
constexpr auto kProgressInterval = std::chrono::seconds(1);
// The host records every runtime operation; a long run drops the record
// now and then, as long as it shows no misuse to report.
constexpr int64_t kRecordDropInterval = 1000;

// Returns fractional milliseconds: two points 1.5 ms apart give 1.5, not 1.
double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Every word starts with alpha zero, so a bitmap that GrabData never touches reads as fully
// unwritten.
std::shared_ptr<host::Bitmap> makeBitmap(int width, int height) {
  host::BitmapSpec spec;
  spec.width = uint32_t(width);
  spec.height = uint32_t(height);
  spec.fill = kUnwritten;
  return std::make_shared<host::Bitmap>(spec);
}

bool sameSize(const host::Bitmap& bitmap, int width, int height) {
  return int(bitmap.width()) == width && int(bitmap.height()) == height;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string sizeText(const host::Bitmap& bitmap) {
  return sizeText(int(bitmap.width()), int(bitmap.height()));
}

}  // namespace

FrameGrabber::FrameGrabber(const RunOptions& options, host::Context& context,
                           const cv::Mat& frameBuffer)
    : options_(options), context_(context), frameBuffer_(frameBuffer) {}

// Only `next_` is replaced, so the last filled frame stays as it was.
void FrameGrabber::resize(int width, int height) { next_ = makeBitmap(width, height); }

GrabOutcome FrameGrabber::grabOnce() {
  uint32_t* words = next_->words();
  const size_t count = next_->wordCount();
  // `next_` may be the bitmap that held an earlier filled frame, swapped back by keepFilled.
  // Without this clearing, its old opaque pixels would make an untouched grab count as filled.
  std::fill(words, words + count, kUnwritten);
  const Clock::time_point start = Clock::now();
  // The time covers the GrabData call alone, not the clearing or the counting around it.
  context_.call("GrabData", {host::Value::bitmap(next_)});
  const double milliseconds = millisecondsBetween(start, Clock::now());

  // The alpha is the top byte of each word: 0xFF102030 counts as written, 0x00102030 does not.
  const size_t unwritten =
      size_t(std::count_if(words, words + count, [](uint32_t w) { return (w >> 24) == 0; }));
  // The default of kFault covers two cases: a bitmap written only in part, and an untouched bitmap
  // whose size matches a non-empty frame buffer. For example, with --size 640x480 --rotate the
  // bitmap is 480x640. A frame buffer of 640 cols and 480 rows then gives kSizeMismatch.
  GrabOutcome outcome = GrabOutcome::kFault;
  if (unwritten == 0) {
    outcome = GrabOutcome::kFilled;
  } else if (unwritten == count && frameBuffer_.empty()) {
    outcome = GrabOutcome::kNoFrame;
  } else if (unwritten == count && !sameSize(*next_, frameBuffer_.cols, frameBuffer_.rows)) {
    outcome = GrabOutcome::kSizeMismatch;
  }
  tally_.add(outcome, milliseconds);
  return outcome;
}

void FrameGrabber::keepFilled(int64_t grab, std::ostream& err) {
  // The filled bitmap becomes `lastFilled_`, and `next_` takes the previous `lastFilled_`. On the
  // first filled grab, that previous bitmap is null.
  std::swap(next_, lastFilled_);
  lastFilledGrab_ = grab;
  // A new bitmap is made when `next_` is null, or when it kept an older size after followSize
  // resized the one just filled.
  if (!next_ || !sameSize(*next_, int(lastFilled_->width()), int(lastFilled_->height()))) {
    resize(int(lastFilled_->width()), int(lastFilled_->height()));
  }
  // `every` 0 writes nothing here. With `every` 10, only grabs 10, 20, … that were filled are
  // written; a numbered grab that went unfilled leaves no file.
  if (options_.every == 0 || grab % options_.every != 0) return;
  const Clock::time_point start = Clock::now();
  const std::string problem = writeBitmapPng(*lastFilled_, numberedPath(options_.output, grab));
  // File writing time is kept apart so that grabAll can subtract it from the elapsed time behind
  // the frame rate.
  writingMilliseconds_ += millisecondsBetween(start, Clock::now());
  if (!problem.empty()) {
    err << problem << "\n";
    // A failed write does not stop the loop; it only makes grabAll return false.
    filesWritten_ = false;
  }
}

// Without --fixed-size, each mismatch prints a line and resizes `next_`, so the next grab normally
// matches. With --fixed-size, only the first mismatch is noted and the bitmap keeps its size.
void FrameGrabber::followSize(int64_t grab, std::ostream& out) {
  const std::string delivered = sizeText(frameBuffer_.cols, frameBuffer_.rows);
  if (!options_.fixedSize) {
    out << "grab " << grab << ": the camera delivers " << delivered << " frames"
        << (options_.rotate ? " (turned)" : "") << ", not " << sizeText(*next_)
        << "; the bitmap now follows the size the extension's frame buffer"
           " (mCameraBitmapdata) shows\n";
    // The frame buffer already holds the turned frame, so its cols and rows are used as they are,
    // with no swap for --rotate.
    resize(frameBuffer_.cols, frameBuffer_.rows);
  } else if (!sizeNoted_) {
    out << "grab " << grab << ": the camera delivers " << delivered << " frames, the bitmap is "
        << sizeText(*next_) << ": such frames stay unfilled (--fixed-size)\n";
  }
  sizeNoted_ = true;
}

void FrameGrabber::reportMissing(GrabOutcome outcome, int64_t grab, std::ostream& err) {
  // kNoFrame and kFault each have their own flag, so each kind is reported once per run, at its
  // first grab.
  bool& noted = outcome == GrabOutcome::kNoFrame ? noFrameNoted_ : faultNoted_;
  if (noted) return;
  noted = true;
  if (outcome == GrabOutcome::kNoFrame) {
    err << "grab " << grab << ": the camera gave no frame\n";
  } else {
    err << "grab " << grab << ": the extension wrote the " << sizeText(*next_)
        << " bitmap only in part, or not at all although its size matched the frame\n";
  }
}

bool FrameGrabber::grabAll(std::ostream& out, std::ostream& err) {
  // --rotate swaps the sides: --size 640x480 gives a 480x640 bitmap.
  const int width = options_.rotate ? options_.height : options_.width;
  const int height = options_.rotate ? options_.width : options_.height;
  resize(width, height);
  out << "bitmap: " << sizeText(width, height) << (options_.rotate ? " (turned)" : "")
      << ", GrabData " << options_.frames << " times\n";

  // On a terminal, the progress line overwrites itself with a carriage return; otherwise each
  // progress line is its own line.
  const bool progressInPlace = isatty(STDERR_FILENO);
  bool progressShown = false;
  const Clock::time_point loopStart = Clock::now();
  Clock::time_point lastProgress = loopStart;
  // Grabs are numbered from 1, and these numbers appear in messages and numbered file names.
  for (int64_t grab = 1; grab <= options_.frames; ++grab) {
    const GrabOutcome outcome = grabOnce();
    if (outcome == GrabOutcome::kFilled) {
      keepFilled(grab, err);
    } else if (outcome == GrabOutcome::kSizeMismatch) {
      followSize(grab, out);
    } else {
      reportMissing(outcome, grab, err);
    }

    const Clock::time_point now = Clock::now();
    if (now - loopStart >= kQuietStart && now - lastProgress >= kProgressInterval) {
      lastProgress = now;
      // The elapsed time must be set before filledPerSecond, which gives 0 until it is.
      tally_.setElapsed(millisecondsBetween(loopStart, now) - writingMilliseconds_);
      err << "  grabbed " << grab << " of " << options_.frames << ", filled "
          << tally_.count(GrabOutcome::kFilled) << ", " << int(tally_.filledPerSecond() + 0.5)
          << " frames per second" << (progressInPlace ? "   \r" : "\n") << std::flush;
      progressShown = true;
    }
    // Every 1000th grab drops the host's records, but only while no misuse is recorded. Once a
    // breach appears, the records are kept for reportMisuse.
    if (grab % kRecordDropInterval == 0 && host::misuse().empty()) host::clearRecords();
  }
  // The final elapsed time, less file writing, is what the report's frames per second uses.
  tally_.setElapsed(millisecondsBetween(loopStart, Clock::now()) - writingMilliseconds_);
  // Ends the overwritten progress line so later output starts on a fresh line.
  if (progressShown && progressInPlace) err << "\n";
  // Reflects only numbered file writes; faults are counted in the tally and judged by the caller.
  return filesWritten_;
}

}  // namespace velmora::tools
