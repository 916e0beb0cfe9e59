// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// An extension for testing the desktop host: most of its functions break one
// of the runtime's rules on purpose, so the host's misuse record can be shown
// to catch each; the others behave, and report what the host answered.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "extension/entry_points.h"
#include "extension/runtime_bridge.h"

namespace {

// Acquires argv[0] and returns with it still acquired, without checking the acquire's result.
FREObject keepsBitmapAcquired(FREContext, void*, uint32_t, FREObject argv[]) {
  FREBitmapData2 bitmap;
  FREAcquireBitmapData2(argv[0], &bitmap);
  return nullptr;
}

// Releases argv[0] although this call never acquired it.
FREObject releasesWithoutAcquire(FREContext, void*, uint32_t, FREObject argv[]) {
  FREReleaseBitmapData(argv[0]);
  return nullptr;
}

// One acquire followed by two releases of the same object.
FREObject releasesTwice(FREContext, void*, uint32_t, FREObject argv[]) {
  FREBitmapData2 bitmap;
  FREAcquireBitmapData2(argv[0], &bitmap);
  FREReleaseBitmapData(argv[0]);
  FREReleaseBitmapData(argv[0]);
  return nullptr;
}

// Converts argv[1] between the acquire and the release of argv[0].
FREObject convertsWhileAcquired(FREContext, void*, uint32_t, FREObject argv[]) {
  FREBitmapData2 bitmap;
  FREAcquireBitmapData2(argv[0], &bitmap);
  int32_t value;
  FREGetObjectAsInt32(argv[1], &value);
  FREReleaseBitmapData(argv[0]);
  return nullptr;
}

// Hands the host's own argument back as the call's result.
FREObject returnsAnObject(FREContext, void*, uint32_t, FREObject argv[]) { return argv[0]; }

// The context passed is one byte past the one the host gave, so it matches no context the host
// handed out. The code is "c" and the level is "l".
FREObject dispatchesOnAStrangeContext(FREContext ctx, void*, uint32_t, FREObject[]) {
  FREDispatchStatusEventAsync(static_cast<char*>(ctx) + 1, reinterpret_cast<const uint8_t*>("c"),
                              reinterpret_cast<const uint8_t*>("l"));
  return nullptr;
}

// The address of a plain static int is passed where an FREObject is expected.
FREObject usesAForeignObject(FREContext, void*, uint32_t, FREObject[]) {
  static int notAnObject;
  double value;
  FREGetObjectAsDouble(&notAnObject, &value);
  return nullptr;
}

// File scope, so it outlives the call that set it. It stays null until remembers() runs, and then
// usesTheRemembered() passes nullptr.
FREObject remembered = nullptr;

// Keeps argv[0] after this call has returned, for usesTheRemembered() to use in a later call.
FREObject remembers(FREContext, void*, uint32_t, FREObject argv[]) {
  remembered = argv[0];
  return nullptr;
}

FREObject usesTheRemembered(FREContext, void*, uint32_t, FREObject[]) {
  int32_t value;
  FREGetObjectAsInt32(remembered, &value);
  return nullptr;
}

// Passes no place for the converted integer.
FREObject givesNoPlaceForAnInteger(FREContext, void*, uint32_t, FREObject argv[]) {
  FREGetObjectAsInt32(argv[1], nullptr);
  return nullptr;
}

// Passes no place for the converted double.
FREObject givesNoPlaceForADouble(FREContext, void*, uint32_t, FREObject argv[]) {
  FREGetObjectAsDouble(argv[1], nullptr);
  return nullptr;
}

// Passes no descriptor for the acquired bitmap.
FREObject givesNoDescriptor(FREContext, void*, uint32_t, FREObject argv[]) {
  FREAcquireBitmapData2(argv[0], nullptr);
  return nullptr;
}

// Writes one word just outside the pixels while the bitmap is acquired: the
// word below the first pixel, or the first row's padding.
enum class Outside { Below, Padding };

// Below writes bits32[-1], the word before the first pixel. Padding writes bits32[width], the
// first word after the first row's pixels: with width 3 and lineStride32 4 that is bits32[3].
// Nothing is written if the acquire fails.
void writeWhileAcquired(FREObject object, Outside where) {
  FREBitmapData2 bitmap;
  if (FREAcquireBitmapData2(object, &bitmap) != FRE_OK) return;
  const ptrdiff_t offset = where == Outside::Below ? -1 : static_cast<ptrdiff_t>(bitmap.width);
  bitmap.bits32[offset] = 0x5a5a5a5au;
  FREReleaseBitmapData(object);
}

FREObject writesBelowThePixels(FREContext, void*, uint32_t, FREObject argv[]) {
  writeWhileAcquired(argv[0], Outside::Below);
  return nullptr;
}

FREObject writesIntoThePadding(FREContext, void*, uint32_t, FREObject argv[]) {
  writeWhileAcquired(argv[0], Outside::Padding);
  return nullptr;
}

// The bits32 pointer from the acquire is written through after the release.
FREObject writesAfterRelease(FREContext, void*, uint32_t, FREObject argv[]) {
  FREBitmapData2 bitmap;
  if (FREAcquireBitmapData2(argv[0], &bitmap) != FRE_OK) return nullptr;
  FREReleaseBitmapData(argv[0]);
  bitmap.bits32[0] = 0x5a5a5a5au;
  return nullptr;
}

// The exception leaves the function and passes into the host that called it.
FREObject throws(FREContext, void*, uint32_t, FREObject[]) { throw std::runtime_error("probe"); }

// Dispatches its function data, a text, as the level of a "data" event.
FREObject reportsItsData(FREContext ctx, void* data, uint32_t, FREObject[]) {
  // `data` is the entry's function data from kFunctions, "first" or "second". One function thus
  // reports which table entry the host called.
  FREDispatchStatusEventAsync(ctx, reinterpret_cast<const uint8_t*>("data"),
                              static_cast<const uint8_t*>(data));
  return nullptr;
}

// The pixel write and release happen only after a successful acquire, but "done"/"ok" is
// dispatched either way.
FREObject behaves(FREContext ctx, void*, uint32_t, FREObject argv[]) {
  FREBitmapData2 bitmap;
  if (FREAcquireBitmapData2(argv[0], &bitmap) == FRE_OK) {
    bitmap.bits32[0] = 0xff010203u;
    FREReleaseBitmapData(argv[0]);
  }
  FREDispatchStatusEventAsync(ctx, reinterpret_cast<const uint8_t*>("done"),
                              reinterpret_cast<const uint8_t*>("ok"));
  return nullptr;
}

// Reports, as the level of a "converted" event, the integer and the double
// the host gave for argument 0 ("untouched" where the variable kept its value).
FREObject convertsFirstArgument(FREContext ctx, void*, uint32_t, FREObject argv[]) {
  // A variable that still holds its sentinel after the conversion is reported as "untouched". A
  // converted value equal to a sentinel reads the same way.
  constexpr int32_t kIntSentinel = 12345;
  constexpr double kDoubleSentinel = -0.25;
  int32_t i = kIntSentinel;
  double d = kDoubleSentinel;
  FREGetObjectAsInt32(argv[0], &i);
  FREGetObjectAsDouble(argv[0], &d);
  char level[64];
  // Example: argument 7 gives "7 " then "7", so the level is "7 7". A refused integer with double
  // 2.5 gives "untouched 2.5".
  if (i == kIntSentinel) {
    std::snprintf(level, sizeof level, "untouched ");
  } else {
    std::snprintf(level, sizeof level, "%d ", static_cast<int>(i));
  }
  // `used` is what the first snprintf wrote, so the second appends right after it. Both parts fit
  // in 64 bytes.
  const size_t used = std::strlen(level);
  if (d == kDoubleSentinel) {
    std::snprintf(level + used, sizeof level - used, "untouched");
  } else {
    std::snprintf(level + used, sizeof level - used, "%g", d);
  }
  FREDispatchStatusEventAsync(ctx, reinterpret_cast<const uint8_t*>("converted"),
                              reinterpret_cast<const uint8_t*>(level));
  return nullptr;
}

// Each entry is a name, its function data and its function. Both reportsItsData entries differ
// only by data. Their texts are const_cast only to fit the void* field; reportsItsData reads them
// as const.
const FRENamedFunction kFunctions[] = {
    {reinterpret_cast<const uint8_t*>("convertsFirstArgument"), nullptr, convertsFirstArgument},
    {reinterpret_cast<const uint8_t*>("keepsBitmapAcquired"), nullptr, keepsBitmapAcquired},
    {reinterpret_cast<const uint8_t*>("releasesWithoutAcquire"), nullptr, releasesWithoutAcquire},
    {reinterpret_cast<const uint8_t*>("releasesTwice"), nullptr, releasesTwice},
    {reinterpret_cast<const uint8_t*>("convertsWhileAcquired"), nullptr, convertsWhileAcquired},
    {reinterpret_cast<const uint8_t*>("returnsAnObject"), nullptr, returnsAnObject},
    {reinterpret_cast<const uint8_t*>("dispatchesOnAStrangeContext"), nullptr,
     dispatchesOnAStrangeContext},
    {reinterpret_cast<const uint8_t*>("usesAForeignObject"), nullptr, usesAForeignObject},
    {reinterpret_cast<const uint8_t*>("remembers"), nullptr, remembers},
    {reinterpret_cast<const uint8_t*>("usesTheRemembered"), nullptr, usesTheRemembered},
    {reinterpret_cast<const uint8_t*>("givesNoPlaceForAnInteger"), nullptr,
     givesNoPlaceForAnInteger},
    {reinterpret_cast<const uint8_t*>("givesNoPlaceForADouble"), nullptr, givesNoPlaceForADouble},
    {reinterpret_cast<const uint8_t*>("givesNoDescriptor"), nullptr, givesNoDescriptor},
    {reinterpret_cast<const uint8_t*>("writesBelowThePixels"), nullptr, writesBelowThePixels},
    {reinterpret_cast<const uint8_t*>("writesIntoThePadding"), nullptr, writesIntoThePadding},
    {reinterpret_cast<const uint8_t*>("writesAfterRelease"), nullptr, writesAfterRelease},
    {reinterpret_cast<const uint8_t*>("throws"), nullptr, throws},
    {reinterpret_cast<const uint8_t*>("reportsFirstData"), const_cast<char*>("first"),
     reportsItsData},
    {reinterpret_cast<const uint8_t*>("reportsSecondData"), const_cast<char*>("second"),
     reportsItsData},
    {reinterpret_cast<const uint8_t*>("behaves"), nullptr, behaves},
};

// The count comes from the array's size, so it follows any entry added to kFunctions.
void contextInitializer(void*, const uint8_t*, FREContext, uint32_t* count,
                        const FRENamedFunction** functions) {
  *count = sizeof kFunctions / sizeof kFunctions[0];
  *functions = kFunctions;
}

// No per-context state is kept, so there is nothing to finalize.
void contextFinalizer(FREContext) {}

}  // namespace

// No extension data is needed, so the host receives nullptr as extData.
extern "C" void ExtInitializer(void** extData, FREContextInitializer* initializer,
                               FREContextFinalizer* finalizer) {
  *extData = nullptr;
  *initializer = contextInitializer;
  *finalizer = contextFinalizer;
}

// Nothing was allocated in ExtInitializer, so there is nothing to free.
extern "C" void ExtFinalizer(void*) {}
