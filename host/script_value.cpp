// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "host/host.h"

namespace velmora::host {

// Each factory sets only its kind's field. The other accessors return their defaults: 0, 0.0, an
// empty string or a null pointer.
Value Value::integer(int32_t v) {
  Value value(Kind::Int);
  value.int_ = v;
  return value;
}

Value Value::number(double v) {
  Value value(Kind::Double);
  value.double_ = v;
  return value;
}

Value Value::null() { return Value(Kind::Null); }

Value Value::string(std::string v) {
  Value value(Kind::String);
  value.string_ = std::move(v);
  return value;
}

// The Value shares ownership, so the bitmap lives at least as long as any Value holding it.
Value Value::bitmap(std::shared_ptr<Bitmap> v) {
  Value value(Kind::Bitmap);
  value.bitmap_ = std::move(v);
  return value;
}

}  // namespace velmora::host
