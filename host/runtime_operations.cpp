// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The runtime operations, as the extension sees them.  Each one is recorded,
// checked against the runtime's rules, and answered the way the runtime
// answers (see host.h for the conversion rules).
#include <cmath>
#include <cstring>

#include "extension/runtime_bridge.h"
#include "host/runtime_state.h"

namespace velmora::host {

namespace {

using detail::state;

// Checks the rules every operation shares and resolves `object` to one of
// the current call's values.  Returns the value, or nullptr with *result
// set when the operation must fail.
class Operation {
 public:
  // Members are built in declaration order: inHost_ first, then the mutex. The lock is therefore
  // held through the checks, the operation body and the record written in the destructor. An early
  // return leaves position_ at -1 and value_ null.
  Operation(const char* name, FREObject object, bool releasesBitmap = false)
      : lock_(state().mutex), name_(name), frame_(state().frame) {
    if (frame_ == nullptr) {
      misuse("called outside an extension function");
      result_ = FRE_WRONG_THREAD;
      return;
    }
    if (frame_->thread != std::this_thread::get_id()) {
      misuse("called from a thread other than the one running " + frame_->function);
      result_ = FRE_WRONG_THREAD;
      return;
    }
    // value_ points into the caller's args vector, which Context::call keeps alive for the whole
    // call.
    position_ = frame_->position(object);
    if (position_ >= 0) value_ = &(*frame_->values)[position_];
    // Only FREReleaseBitmapData on the very value that was acquired is exempt. Any other operation
    // is recorded but not failed.
    if (frame_->acquired != nullptr && !(releasesBitmap && value_ == frame_->acquired)) {
      misuse("called while a bitmap is acquired");
    }
    // A null object is not recorded here, since FREDispatchStatusEventAsync passes one. An unknown
    // handle leaves value_ null, and the callers answer FRE_INVALID_OBJECT.
    if (object != nullptr && position_ < 0) {
      misuse("given an object that is not an argument of the current call");
    }
  }

  // Every operation is recorded, including one that failed its checks, with the result finish()
  // last set.
  ~Operation() { state().operations.push_back({name_, functionName(), position_, result_}); }

  bool failed() const { return result_ != FRE_OK; }
  const Value* value() const { return value_; }
  detail::CallFrame& frame() { return *frame_; }
  int position() const { return position_; }

  FREResult finish(FREResult result) {
    result_ = result;
    return result;
  }
  FREResult finish() { return result_; }

  void misuse(const std::string& what) {
    state().misuse.push_back(functionName() + ": " + name_ + " " + what);
  }

 private:
  std::string functionName() const { return frame_ != nullptr ? frame_->function : ""; }

  // First constructed and last destroyed: everything the operation does is
  // the host's own work.
  detail::InHostCode inHost_;
  std::lock_guard<std::recursive_mutex> lock_;
  std::string name_;
  detail::CallFrame* frame_;
  int position_ = -1;
  const Value* value_ = nullptr;
  FREResult result_ = FRE_OK;
};

// isfinite rejects NaN and infinities, and the trunc comparison rejects fractions. Both bounds are
// exact in a double. Example: 7.0 passes, 7.5 and 2147483648.0 fail, and -0.0 passes and becomes
// 0.
bool wholeInt32(double v) {
  return std::isfinite(v) && std::trunc(v) == v && v >= -2147483648.0 && v <= 2147483647.0;
}

}  // namespace

}  // namespace velmora::host

// Defined against the runtime bridge's own declarations, so that the
// compiler holds each one to the signature the extension calls.
using velmora::host::Bitmap;
using velmora::host::Operation;
using velmora::host::StatusEvent;
using velmora::host::Value;
using velmora::host::wholeInt32;
using velmora::host::detail::state;
namespace detail = velmora::host::detail;

extern "C" {

FREResult FREGetObjectAsInt32(FREObject object, int32_t* value) {
  Operation op("FREGetObjectAsInt32", object);
  if (op.failed()) return op.finish();
  if (op.value() == nullptr) return op.finish(FRE_INVALID_OBJECT);
  // The output is written only on the FRE_OK paths, so every failure leaves the caller's variable
  // as it was.
  if (value == nullptr) {
    op.misuse("given a null place for the value");
    return op.finish(FRE_INVALID_ARGUMENT);
  }
  switch (op.value()->kind()) {
    case Value::Kind::Int:
      *value = op.value()->asInt();
      return op.finish(FRE_OK);
    case Value::Kind::Double:
      if (!wholeInt32(op.value()->asDouble())) return op.finish(FRE_TYPE_MISMATCH);
      *value = static_cast<int32_t>(op.value()->asDouble());
      return op.finish(FRE_OK);
    default:
      return op.finish(FRE_TYPE_MISMATCH);
  }
}

FREResult FREGetObjectAsDouble(FREObject object, double* value) {
  Operation op("FREGetObjectAsDouble", object);
  if (op.failed()) return op.finish();
  if (op.value() == nullptr) return op.finish(FRE_INVALID_OBJECT);
  if (value == nullptr) {
    op.misuse("given a null place for the value");
    return op.finish(FRE_INVALID_ARGUMENT);
  }
  switch (op.value()->kind()) {
    case Value::Kind::Int:
      *value = op.value()->asInt();
      return op.finish(FRE_OK);
    case Value::Kind::Double:
      *value = op.value()->asDouble();
      return op.finish(FRE_OK);
    default:
      return op.finish(FRE_TYPE_MISMATCH);
  }
}

FREResult FREDispatchStatusEventAsync(FREContext ctx, const uint8_t* code, const uint8_t* level) {
  Operation op("FREDispatchStatusEventAsync", nullptr);
  if (op.failed()) return op.finish();
  // Handles are never reused, so the handle of a disposed context is rejected even if its memory
  // was reused.
  if (state().liveContexts.count(ctx) == 0) {
    op.misuse("given a context that does not exist");
    return op.finish(FRE_INVALID_ARGUMENT);
  }
  if (code == nullptr || level == nullptr) {
    op.misuse("given a null code or level");
    return op.finish(FRE_INVALID_ARGUMENT);
  }
  // code and level are copied into strings now, so the extension's buffers need not outlive this
  // call. Delivery waits for pumpEvents.
  state().queue.push_back({ctx, StatusEvent{reinterpret_cast<const char*>(code),
                                            reinterpret_cast<const char*>(level)}});
  return op.finish(FRE_OK);
}

FREResult FREAcquireBitmapData2(FREObject object, FREBitmapData2* descriptor) {
  Operation op("FREAcquireBitmapData2", object);
  if (op.failed()) return op.finish();
  // Tested before the object is resolved, so a second acquire fails with FRE_ILLEGAL_STATE even
  // when given an unknown object. The constructor has already recorded the misuse.
  if (op.frame().acquired != nullptr) return op.finish(FRE_ILLEGAL_STATE);
  if (op.value() == nullptr) return op.finish(FRE_INVALID_OBJECT);
  if (descriptor == nullptr) {
    op.misuse("given a null descriptor");
    return op.finish(FRE_INVALID_ARGUMENT);
  }
  if (op.value()->kind() != Value::Kind::Bitmap) return op.finish(FRE_TYPE_MISMATCH);
  Bitmap& bitmap = *op.value()->asBitmap();
  // Unprotected before the snapshot, which FREReleaseBitmapData compares to catch writes outside
  // the pixels while the bitmap is held.
  bitmap.setWritable(true);
  op.frame().wordsOutsideAcquired = bitmap.wordsOutsidePixels();
  descriptor->width = bitmap.width();
  descriptor->height = bitmap.height();
  descriptor->hasAlpha = bitmap.spec().hasAlpha;
  descriptor->isPremultiplied = bitmap.spec().isPremultiplied;
  descriptor->lineStride32 = bitmap.lineStride32();
  descriptor->isInvertedY = bitmap.spec().isInvertedY;
  descriptor->bits32 = bitmap.words();
  // Stores the Value's address, so a release must pass the same argument. The same bitmap passed
  // as another argument does not match.
  op.frame().acquired = op.value();
  return op.finish(FRE_OK);
}

FREResult FREReleaseBitmapData(FREObject object) {
  Operation op("FREReleaseBitmapData", object, /*releasesBitmap=*/true);
  if (op.failed()) return op.finish();
  detail::CallFrame& frame = op.frame();
  if (op.value() != nullptr && frame.acquired == op.value()) {
    Bitmap& bitmap = *op.value()->asBitmap();
    if (bitmap.wordsOutsidePixels() != frame.wordsOutsideAcquired) {
      op.misuse("found a write outside the bitmap's pixels");
    }
    // Protected again at once, so a write through a kept bits32 pointer after the release faults.
    bitmap.setWritable(false);
    frame.acquired = nullptr;
    frame.released.push_back(op.value());
    return op.finish(FRE_OK);
  }
  bool releasedBefore = false;
  // A null value never counts as released before. Both cases answer FRE_ILLEGAL_STATE.
  for (const Value* v : frame.released) releasedBefore |= (v == op.value() && v != nullptr);
  op.misuse(releasedBefore ? "released a bitmap twice" : "released a bitmap it had not acquired");
  return op.finish(FRE_ILLEGAL_STATE);
}

}  // extern "C"
