// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Reporting misuse of the NDK API into the record both libraries share
// (libmediandk.so keeps it).  Each report is one line, also written to
// stderr so that a failing test's log shows it where it happened.  It never
// throws: a line that cannot be kept when memory runs out is still counted,
// so that the calls reporting it may answer for their own allocations alone.
#ifndef VELMORA_NDK_CAMERA_MISUSE_H_
#define VELMORA_NDK_CAMERA_MISUSE_H_

namespace velmora::ndk {

void report_misuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_MISUSE_H_
