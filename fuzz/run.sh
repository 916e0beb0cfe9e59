#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Runs the extension fuzzer of a VELMORA_FUZZ build: build-fuzz/ (tools/test.sh
# fuzz makes it), on OpenCV's capture with the virtual camera preloaded, or
# build-fuzz-ndk/, configured with VELMORA_NDK_CAMERA, on the NDK camera's
# stand-in (tools/test.sh fuzz makes both).
#
#   fuzz/run.sh [--build DIR] [SECONDS] [LIBFUZZER_FLAG...]   default 60 seconds
#
# The build folder is DIR, else $VELMORA_FUZZ_BUILD, else build-fuzz; which
# camera it runs on is read from its CMakeCache.txt.  New inputs go to
# DIR/fuzz-corpus (fuzz/corpus holds the seeds and is only read), a failing
# input to DIR/fuzz-crash-* (-leak-, -oom-, -timeout-), the whole output to
# DIR/fuzz.log.  Leaks are checked once, when the run ends: every input
# unbalances the heap a little (each open queues an event that the host
# keeps), so libFuzzer's check after each input would run LeakSanitizer over
# the whole heap nearly every time, at a tenth of the speed.
set -eu
cd "$(dirname "$0")/.."
build=${VELMORA_FUZZ_BUILD:-build-fuzz}
if [ "${1:-}" = --build ]; then
  build=${2:?--build needs a folder}
  shift 2
fi
seconds=${1:-60}
[ $# -gt 0 ] && shift
if [ ! -x "$build/bin/extension_fuzzer" ]; then
  echo "no $build/bin/extension_fuzzer: build the target extension_fuzzer there first" >&2
  exit 2
fi
mkdir -p "$build/fuzz-corpus"

if grep -q '^VELMORA_NDK_CAMERA:BOOL=ON$' "$build/CMakeCache.txt"; then
  # The NDK camera's stand-in is linked into the fuzzer; OpenCV's capture is
  # not there, nor are its losses to suppress or its frames to unwind.  At
  # a few inputs a second libFuzzer would take hours to let inputs grow
  # to their full length, so they may from the start.
  preload=
  unwind=
  set -- -len_control=0 "$@"
else
  # The full unwinder records every allocation's stack through OpenCV, which
  # has no frame pointers, so the suppressions can name OpenCV's functions
  # instead of a whole library of it.
  preload="$build/lib/libvelmora_virtual_camera.so"
  unwind=fast_unwind_on_malloc=0
fi

status=0
ASAN_OPTIONS="${unwind}${ASAN_OPTIONS:+${unwind:+:}$ASAN_OPTIONS}" \
LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
OPENCV_LOG_LEVEL=ERROR LD_PRELOAD="$preload" \
  "$build/bin/extension_fuzzer" "$build/fuzz-corpus" fuzz/corpus \
  -max_total_time="$seconds" -max_len=512 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-" "$@" >"$build/fuzz.log" 2>&1 || status=$?
# Left out: the extension's log line for every camera that does not open and
# libFuzzer's recommended dictionary.  What remains ends with libFuzzer's
# statistics or, on failure, its report.
grep -v '^CameraTestLog_ ' "$build/fuzz.log" |
  sed '/^###### Recommended dictionary/,/^###### End of recommended dictionary/d' | tail -n 40
exit "$status"
