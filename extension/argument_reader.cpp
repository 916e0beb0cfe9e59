// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "extension/argument_reader.h"

namespace velmora {

// Writes value only when the index is present and converts, so the caller's default survives a
// missing or mistyped argument.
bool ArgumentReader::int32(uint32_t index, int32_t* value) const {
  if (!has(index)) return false;
  int32_t converted = 0;
  if (FREGetObjectAsInt32(argv_[index], &converted) != FRE_OK) return false;
  *value = converted;
  return true;
}

// The same contract as int32, through FREGetObjectAsDouble.
bool ArgumentReader::float64(uint32_t index, double* value) const {
  if (!has(index)) return false;
  double converted = 0.0;
  if (FREGetObjectAsDouble(argv_[index], &converted) != FRE_OK) return false;
  *value = converted;
  return true;
}

}  // namespace velmora
