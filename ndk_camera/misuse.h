// Reporting misuse of the NDK API into the record both libraries share
// (libmediandk.so keeps it).  Each report is one line, also written to
// stderr so that a failing test's log shows it where it happened.
#ifndef VELMORA_NDK_CAMERA_MISUSE_H_
#define VELMORA_NDK_CAMERA_MISUSE_H_

namespace velmora::ndk {

void report_misuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora::ndk

#endif  // VELMORA_NDK_CAMERA_MISUSE_H_
