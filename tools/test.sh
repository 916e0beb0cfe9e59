#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds from nothing and runs the test suite.
# Exits non-zero when any stage fails.
#
#   tools/test.sh [OPTION...]            every stage, in order
#   tools/test.sh [OPTION...] STAGE...   only the named stages
#
# What the machine can do is probed, not assumed: whether its kernel runs
# 32-bit x86 programs (if not, the i386 programs run under qemu-i386-static)
# and whether valgrind runs a program that loads OpenCV's videoio (if not,
# the leak check runs under LeakSanitizer and is named
# lifecycle_leak_lsan_instead_of_valgrind).  The closing lines give the
# probes' answers.  Options force the other path where the machine would not
# take it:
#   --i386-under-qemu   run the i386 programs under qemu-i386-static
#   --leak-check-lsan   check the native build's leaks with LeakSanitizer
#
# Stages (each build folder is a configure preset of CMakePresets.json, so
# one of them can be built and tested alone: cmake --workflow --preset ndk,
# or cmake --preset NAME, cmake --build --preset NAME, ctest --preset NAME):
#   format   every C/C++ source and header of ours checked against
#            .clang-format (clang-format --dry-run; build folders and .deps
#            left out), and every generated file against what its generator
#            writes now (frames/kernels/generate/regenerate.sh --check)
#   native   the normal build in build/ (preset native) and its whole CTest
#            suite (a check fails the stage if an x86 kernel set whose
#            instruction set the processor lists has no cases in it), then
#            the build with the NDK camera's capture (as on Android x86_64)
#            in build-ndk/ (preset ndk), against the NDK camera's desktop
#            stand-in: the suites that depend on the capture, and the command
#            run on it; the others compile to the same programs as in build/
#   runtime  the extension alone in build-runtime/, configured as a shipped
#            build is (Release, VELMORA_RUNTIME_LIBRARY naming a runtime
#            library, here build/'s desktop runtime libvelmora_runtime.so): its
#            exports, its linkage, its LOAD alignment on 64-bit, and a run
#            through the desktop host
#   i386     everything built as 32-bit x86 in build-i386/ (char unsigned, as
#            on 32-bit ARM) with the NDK camera's capture, the only one that
#            ships there, against i386 libraries unpacked by
#            tools/cross_sysroot.sh, and its whole CTest suite run here
#   armhf    the same for 32-bit ARM in build-armhf/ with Debian's cross
#            compiler, its whole CTest suite run under qemu-user, the NEON
#            row kernels among it (a check fails the stage if the suite lists
#            none); then the row kernels alone built in Release, as a shipped
#            library is, and checked under qemu-user
#            (tools/kernels_cross_test.sh, build-kernels-armhf/)
#   arm64    the same for 64-bit ARM in build-arm64/ and build-kernels-aarch64/
#   sanitize everything built with AddressSanitizer and
#            UndefinedBehaviorSanitizer (GCC) in build-asan/, and its whole
#            CTest suite, the leak check under LeakSanitizer among it; the
#            suites that depend on the capture with the NDK camera's capture
#            in build-asan-ndk/; and the capture's and the stand-in's suites
#            under ThreadSanitizer in build-tsan-ndk/ (whose preset names the
#            leak checker, LeakSanitizer, instead of letting configure probe
#            valgrind: valgrind cannot run a ThreadSanitizer program, and the
#            probe waited minutes for it to be killed; the tree builds no
#            leak check)
#   fuzz     the libFuzzer target built with clang in build-fuzz/ and, with
#            the NDK camera's capture, in build-fuzz-ndk/, each run for a
#            minute, both at once where the machine has two processors
#            (fuzz/README.md)
#
# Every compiler runs through ccache where it is installed
# (cmake/VelmoraCompilerCache.cmake): a second build folder and a second
# clone compile again only what differs.  The closing lines give each
# stage's compile time (configuring and building) and test time, the total,
# the compiler cache's hits and size, and count the CTest cases and the
# other checks of the stages that ran, or say that those stages have
# neither.
set -eu
cd "$(dirname "$0")/.."

i386_emulator=AUTO
leak_checker=AUTO
while [ $# -gt 0 ]; do
  case "$1" in
    --i386-under-qemu) i386_emulator=ON ;;
    --leak-check-lsan) leak_checker=LSAN ;;
    -*) echo "unknown option $1 (--i386-under-qemu, --leak-check-lsan)" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done

tools/install_dependencies.sh

jobs=$(nproc)
summary=$(mktemp)
probes=$(mktemp)
times=$(mktemp)
trap 'rm -f "$summary" "$probes" "$times"' EXIT

# Seconds spent configuring and compiling, and running tests and checks, in
# the current stage.
compile_seconds=0
test_seconds=0

# Runs a command, adding the seconds it took to the counter named by $1.
timed() {
  counter=$1
  shift
  started_at=$(date +%s)
  status=0
  "$@" || status=$?
  eval "$counter=\$(($counter + $(date +%s) - started_at))"
  return "$status"
}

# Configures a build folder, keeping what CMake says of the machine's
# probes for the closing lines.
configure_quietly() {
  log=$(mktemp)
  status=0
  cmake "$@" > "$log" 2>&1 || status=$?
  cat "$log"
  grep -E '^-- (i386 probe|i386 programs run|leak check probe)' "$log" | sed 's/^-- /  /' >> "$probes" || true
  rm -f "$log"
  return "$status"
}

configure() {
  timed compile_seconds configure_quietly "$@"
}

build() {
  timed compile_seconds cmake --build "$@" -j "$jobs"
}

# Configures and builds one preset of CMakePresets.json; further arguments
# go to the configure step.
build_preset() {
  preset=$1
  shift
  before=$compile_seconds
  configure --preset "$preset" "$@"
  build --preset "$preset"
  echo "=== preset $preset: configured and built in $((compile_seconds - before)) s"
}

# Runs one check that is not a CTest suite, counting it like one.
count_check() {
  if "$@"; then
    echo "0 tests failed out of 1" >> "$summary"
  else
    echo "1 tests failed out of 1" >> "$summary"
    return 1
  fi
}

run_check() {
  timed test_seconds count_check "$@"
}

# Runs a CTest suite, keeping its "N tests failed out of M" line for the
# closing count.  CTest's exit status is the suite's verdict.
count_ctest() {
  log=$(mktemp)
  status=0
  ctest "$@" -j "$jobs" --output-on-failure > "$log" 2>&1 || status=$?
  cat "$log"
  grep -E 'tests failed out of [0-9]+' "$log" >> "$summary" || true
  rm -f "$log"
  return "$status"
}

run_ctest() {
  timed test_seconds count_ctest "$@"
}

check_clang_format() {
  find . \( -path './build*' -o -path ./out -o -path ./.deps -o -path ./.git \) -prune -o \
    -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r clang-format --dry-run --Werror || return 1
  echo "every C/C++ file follows .clang-format"
}

# Both checks run, so that one failing does not hide the other's answer.
stage_format() {
  format_status=0
  run_check check_clang_format || format_status=1
  run_check frames/kernels/generate/regenerate.sh --check || format_status=1
  return "$format_status"
}

# The SIMD sets are picked at run time from what the processor reports, and
# a set the processor lacks is left out of the suite, so a suite passes
# without a set whose feature check broke (or, under qemu, whose feature
# qemu stopped reporting).  This fails unless the row and YUV kernel suites
# of build folder $1 each hold cases of set $2 (a test's name ends with its
# set, or goes on with a space and its parameter's description).
check_set_under_test() {
  for suite in RowKernelsTest YuvKernelsTest YuvSimdKernelsTest; do
    if ! ctest --test-dir "$1" -N -R "$suite\..*/$2( |\$)" | grep -q 'Total Tests: [1-9]'; then
      echo "$1: no $2 case of $suite in the suite" >&2
      return 1
    fi
  done
  echo "$1: the $2 row kernels are under test"
}

# Each x86 set whose instruction set this processor lists must be under
# test; a set it lacks is named, not failed.
check_x86_sets_under_test() {
  for pair in ssse3:SSSE3 avx2:AVX2; do
    flag=${pair%%:*} set=${pair#*:}
    if grep -qw "$flag" /proc/cpuinfo; then
      check_set_under_test "$1" "$set" || return 1
    else
      echo "$1: this processor lacks $flag, so the $set kernels are not under test here"
    fi
  done
}

stage_native() {
  build_preset native -DVELMORA_LEAK_CHECKER=$leak_checker
  run_ctest --preset native
  case "$(uname -m)" in x86_64 | i?86) run_check check_x86_sets_under_test build ;; esac
  build_preset ndk
  run_ctest --preset ndk
  run_check build-ndk/bin/velmora-camera-run --size 640x480 --rotate \
    --overlay --white-balance 2 --frames 10
}

stage_runtime() {
  configure --preset native -DVELMORA_LEAK_CHECKER=$leak_checker
  build --preset native --target VelmoraNativeCamera velmora_runtime load_alone \
    velmora-camera-run velmora_virtual_camera
  runtime=$PWD/build/lib/libvelmora_runtime.so
  build_preset runtime
  library=build-runtime/lib/libVelmoraNativeCamera.so
  run_check sh tests/check_exports.sh "$library"
  run_check sh tests/check_runtime_linkage.sh build/bin/load_alone "$library" "$runtime" \
    build/lib/libVelmoraNativeCamera.so
  if [ "$(getconf LONG_BIT)" = 64 ]; then
    run_check sh tests/check_load_alignment.sh 16384 "$library"
  fi
  run_check build/bin/velmora-camera-run --library "$library" --virtual-camera on --size 320x240 \
    --rotate --overlay --white-balance 2 --frames 10
}

# A cross build with the NDK camera's capture, the one Android ships on
# these processors, against the packages tools/cross_sysroot.sh unpacks, its
# suite run through the toolchain's emulator: architecture (the preset's
# name), further configure options.
cross_stage() {
  arch=$1
  shift
  timed compile_seconds tools/cross_sysroot.sh "$arch" "build-$arch/$arch-root"
  build_preset "$arch" "$@"
  run_ctest --preset "$arch"
}

# The kernel's answer is asked again on every run (-U), so that a build
# folder carried to another machine does not keep this one's.
stage_i386() {
  cross_stage i386 -UVELMORA_I386_KERNEL_RUNS -DVELMORA_I386_EMULATOR=$i386_emulator
}

# An ARM cross stage: the cross build and its suite, then the row kernels
# alone in Release (tools/kernels_cross_test.sh, which builds and then runs
# them): the optimiser's choices there are the shipped library's, not the
# RelWithDebInfo suite's.
arm_stage() {
  arch=$1 kernels_target=$2
  cross_stage "$arch"
  run_check check_set_under_test "build-$arch" NEON
  run_check tools/kernels_cross_test.sh "$kernels_target"
}

stage_armhf() {
  arm_stage armhf armhf
}

stage_arm64() {
  arm_stage arm64 aarch64
}

stage_sanitize() {
  build_preset asan
  run_ctest --preset asan
  build_preset asan-ndk
  run_ctest --preset asan-ndk
  # The capture meets the NDK's callback threads, and the stand-in has
  # threads of its own: both under ThreadSanitizer (GCC), any report fatal.
  build_preset tsan-ndk
  run_ctest --preset tsan-ndk
}

# Both fuzzers for their minute; at once where there are two processors,
# each then has one to itself.
run_fuzzers() {
  if [ "$jobs" -lt 2 ]; then
    fuzz/run.sh --build build-fuzz 60 && fuzz/run.sh --build build-fuzz-ndk 60
    return
  fi
  fuzz/run.sh --build build-fuzz 60 > build-fuzz/run.out 2>&1 &
  opencv_fuzzer=$!
  fuzz/run.sh --build build-fuzz-ndk 60 > build-fuzz-ndk/run.out 2>&1 &
  ndk_fuzzer=$!
  opencv_status=0 ndk_status=0
  wait "$opencv_fuzzer" || opencv_status=$?
  wait "$ndk_fuzzer" || ndk_status=$?
  echo "--- the fuzzer on OpenCV's capture (build-fuzz/):"
  cat build-fuzz/run.out
  echo "--- the fuzzer on the NDK camera's capture (build-fuzz-ndk/):"
  cat build-fuzz-ndk/run.out
  [ "$opencv_status" -eq 0 ] && [ "$ndk_status" -eq 0 ]
}

stage_fuzz() {
  build_preset fuzz
  build_preset fuzz-ndk
  timed test_seconds run_fuzzers
}

if command -v ccache > /dev/null; then
  ccache --zero-stats > /dev/null
fi
total_compile=0
total_test=0
run_started=$(date +%s)
stages=${*:-format native runtime i386 armhf arm64 sanitize fuzz}
for stage in $stages; do
  echo "=== test stage: $stage"
  started=$(date +%s)
  compile_seconds=0
  test_seconds=0
  "stage_$stage"
  seconds=$(($(date +%s) - started))
  total_compile=$((total_compile + compile_seconds))
  total_test=$((total_test + test_seconds))
  printf '=== test stage: %s passed in %d s: compile %d s, tests %d s\n' \
    "$stage" "$seconds" "$compile_seconds" "$test_seconds" | tee -a "$times"
done
total=$(($(date +%s) - run_started))

# Every stage passed (set -e stops at the first that fails); the closing
# lines give the stages' times, the machine's probes, the compiler cache
# and count the CTest cases and the checks of all of them.
echo "stage times:"
cat "$times"
printf 'total: %d s (%d min %d s): compile %d s, tests %d s\n' \
  "$total" $((total / 60)) $((total % 60)) "$total_compile" "$total_test"
if [ "$total" -gt 2700 ]; then
  echo "warning: the test command took more than 45 minutes; CI stops it at 90"
fi
if [ -s "$probes" ]; then
  echo "this machine:"
  sort -u "$probes"
fi
if command -v ccache > /dev/null; then
  ccache --print-stats | awk -F '\t' '
    { value[$1] = $2 }
    END { hits = value["direct_cache_hit"] + value["preprocessed_cache_hit"]
          misses = value["cache_miss"]
          printf "compiler cache: %d of %d compilations served from the cache, ", hits, hits + misses }'
  echo "$(ccache --get-config cache_dir) holds $(ccache --show-stats | sed -n 's/^ *Cache size (GB): *\([0-9.]*\).*/\1/p') GB"
fi
awk '{ for (i = 1; i <= NF; i++) if ($i == "out" && $(i + 1) == "of") { total += $(i + 2); failed += $(i - 3) } }
     END { if (total == 0) print "no CTest cases or counted checks in these stages"
           else printf "%d passed, %d failed (CTest cases and checks)\n", total - failed, failed }' "$summary"
