// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The camera's supported preview sizes, as capture property 1025 gives them.
//
// A capture facility that has the property smuggles a pointer to the text
// through the double's bit pattern: the low 32 bits on 32-bit targets, the
// whole pattern on 64-bit ones, zero when there is none.  OpenCV's own
// backends do not have it (the Android native-camera backend that did was
// removed in OpenCV 3.0): they answer with a plain number, such as -1, that
// must never be taken for an address.  So the answer is read as a pointer
// only in a build configured with VELMORA_PREVIEW_SIZES_POINTER, for a
// capture facility known to carry one: the extension's own NDK capture,
// which answers with previewSizesAnswer.
#ifndef VELMORA_CAMERA_PREVIEW_SIZES_H_
#define VELMORA_CAMERA_PREVIEW_SIZES_H_

#include <cstdint>

namespace velmora {

// The address carried in `answer` by a backend that stores pointers of
// `pointerBits` (32 or 64) bits; 0 means no text.
uint64_t previewSizesAddress(double answer, unsigned pointerBits);

// The answer that carries `text` (nullptr: no text) for a reader on this
// target: the pointer's bits in the low-order bits of the pattern, the rest
// zero, which both pointer widths read back as `text`.
double previewSizesAnswer(const char* text);

// Whether the capture facility this library is built for answers property
// 1025 with a text pointer: decided when the library is configured, since a
// capture cannot tell a pointer from a plain number.
bool previewSizesCarryPointer();

// The preview-sizes text carried by the capture's answer to property 1025,
// or nullptr when it has none.  The text belongs to the capture.
const char* previewSizesText(double answer);

}  // namespace velmora

#endif  // VELMORA_CAMERA_PREVIEW_SIZES_H_
