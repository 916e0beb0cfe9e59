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
# Stages:
#   format   every C/C++ source and header of ours checked against
#            .clang-format (clang-format --dry-run; build folders and .deps
#            left out), and every generated file against what its generator
#            writes now (frames/kernels/generate/regenerate.sh --check)
#   native   the normal build in build/ and its whole CTest suite (a check
#            fails the stage if an x86 kernel set whose instruction set the
#            processor lists has no cases in it), then the build with the
#            NDK camera's capture (-DVELMORA_NDK_CAMERA=ON, as on Android)
#            in build-ndk/, against the NDK camera's desktop
#            stand-in, its whole suite and the command run on it
#   runtime  the extension alone in build-runtime/, configured as a shipped
#            build is (Release, VELMORA_RUNTIME_LIBRARY naming a runtime
#            library, here build/'s desktop runtime libvelmora_runtime.so): its
#            exports, its linkage, its LOAD alignment on 64-bit, and a run
#            through the desktop host
#   i386     everything built as 32-bit x86 in build-i386/ (char unsigned, as
#            on 32-bit ARM) against i386 libraries unpacked by
#            tools/cross_sysroot.sh, and its whole CTest suite run here
#   armhf    everything built for 32-bit ARM in build-armhf/ with Debian's
#            cross compiler against armhf libraries unpacked by
#            tools/cross_sysroot.sh, and its whole CTest suite run under
#            qemu-user, the NEON row kernels among it (a check fails the
#            stage if the suite lists none); then the row kernels alone
#            built in Release, as a shipped library is, and checked under
#            qemu-user (tools/kernels_cross_test.sh, build-kernels-armhf/)
#   arm64    the same for 64-bit ARM in build-arm64/ and build-kernels-aarch64/
#            (i386, armhf and arm64 also build with the NDK camera's capture
#            in build-ARCH-ndk/ and run that suite)
#   sanitize everything built with AddressSanitizer and
#            UndefinedBehaviorSanitizer (GCC) in build-asan/, and its whole
#            CTest suite, the leak check under LeakSanitizer among it; the
#            same with the NDK camera's capture in build-asan-ndk/; and the
#            capture's and the stand-in's suites under ThreadSanitizer in
#            build-tsan-ndk/
#   fuzz     the libFuzzer target built with clang in build-fuzz/ and run
#            for a minute, then the same with the NDK camera's capture in
#            build-fuzz-ndk/ (fuzz/README.md)
#
# The closing lines count the CTest cases and the other checks of the stages
# that ran, or say that those stages have neither.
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
trap 'rm -f "$summary" "$probes" "$probes.times"' EXIT

# Configures a build folder, keeping what CMake says of the machine's
# probes for the closing lines.
configure() {
  log=$(mktemp)
  status=0
  cmake "$@" > "$log" 2>&1 || status=$?
  cat "$log"
  grep -E '^-- (i386 probe|i386 programs run|leak check probe)' "$log" | sed 's/^-- /  /' >> "$probes" || true
  rm -f "$log"
  return "$status"
}

# Runs one check that is not a CTest suite, counting it like one.
run_check() {
  if "$@"; then
    echo "0 tests failed out of 1" >> "$summary"
  else
    echo "1 tests failed out of 1" >> "$summary"
    return 1
  fi
}

# Runs a CTest suite, keeping its "N tests failed out of M" line for the
# closing count.  CTest's exit status is the suite's verdict.
run_ctest() {
  log=$(mktemp)
  status=0
  ctest "$@" -j "$jobs" --output-on-failure > "$log" 2>&1 || status=$?
  cat "$log"
  grep -E 'tests failed out of [0-9]+' "$log" >> "$summary" || true
  rm -f "$log"
  return "$status"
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
  configure -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_LEAK_CHECKER=$leak_checker
  cmake --build build -j "$jobs"
  run_ctest --test-dir build
  case "$(uname -m)" in x86_64 | i?86) run_check check_x86_sets_under_test build ;; esac
  configure -S . -B build-ndk -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_NDK_CAMERA=ON
  cmake --build build-ndk -j "$jobs"
  run_ctest --test-dir build-ndk
  run_check build-ndk/bin/velmora-camera-run --size 640x480 --rotate \
    --overlay --white-balance 2 --frames 10
}

stage_runtime() {
  configure -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_LEAK_CHECKER=$leak_checker
  cmake --build build -j "$jobs" --target VelmoraNativeCamera velmora_runtime load_alone \
    velmora-camera-run velmora_virtual_camera
  runtime=$PWD/build/lib/libvelmora_runtime.so
  cmake -S . -B build-runtime -DCMAKE_BUILD_TYPE=Release -DVELMORA_DESKTOP=OFF \
    -DVELMORA_BENCHMARKS=OFF -DVELMORA_RUNTIME_LIBRARY="$runtime"
  cmake --build build-runtime -j "$jobs"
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

# A cross build against the packages tools/cross_sysroot.sh unpacks, its
# suite run through the toolchain's emulator: architecture, toolchain file,
# further options.
cross_stage() {
  arch=$1 toolchain=$2
  shift 2
  tools/cross_sysroot.sh "$arch" "build-$arch/$arch-root"
  configure -S . -B "build-$arch" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" "$@"
  cmake --build "build-$arch" -j "$jobs"
  run_ctest --test-dir "build-$arch"
  # The same with the NDK camera's capture, on the libraries unpacked above.
  if [ "$arch" = i386 ]; then root_variable=VELMORA_I386_ROOT; else root_variable=VELMORA_CROSS_ROOT; fi
  configure -S . -B "build-$arch-ndk" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" -DVELMORA_NDK_CAMERA=ON \
    -D$root_variable="$PWD/build-$arch/$arch-root" "$@"
  cmake --build "build-$arch-ndk" -j "$jobs"
  run_ctest --test-dir "build-$arch-ndk"
}

# The kernel's answer is asked again on every run (-U), so that a build
# folder carried to another machine does not keep this one's.
stage_i386() {
  cross_stage i386 i386-linux-gnu -UVELMORA_I386_KERNEL_RUNS -DVELMORA_I386_EMULATOR=$i386_emulator
}

# An ARM cross stage: the cross build and its suite, then the row kernels
# alone in Release (tools/kernels_cross_test.sh): the optimiser's choices
# there are the shipped library's, not the RelWithDebInfo suite's.
arm_stage() {
  arch=$1 toolchain=$2 kernels_target=$3
  cross_stage "$arch" "$toolchain"
  run_check check_set_under_test "build-$arch" NEON
  run_check tools/kernels_cross_test.sh "$kernels_target"
}

stage_armhf() {
  arm_stage armhf arm-linux-gnueabihf armhf
}

stage_arm64() {
  arm_stage arm64 aarch64-linux-gnu aarch64
}

stage_sanitize() {
  configure -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_SANITIZE=ON
  cmake --build build-asan -j "$jobs"
  run_ctest --test-dir build-asan
  configure -S . -B build-asan-ndk -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_SANITIZE=ON -DVELMORA_NDK_CAMERA=ON
  cmake --build build-asan-ndk -j "$jobs"
  run_ctest --test-dir build-asan-ndk
  # The capture meets the NDK's callback threads, and the stand-in has
  # threads of its own: both under ThreadSanitizer (GCC), any report fatal.
  tsan=-fsanitize=thread
  configure -S . -B build-tsan-ndk -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_NDK_CAMERA=ON -DCMAKE_C_FLAGS=$tsan -DCMAKE_CXX_FLAGS=$tsan \
    -DCMAKE_EXE_LINKER_FLAGS=$tsan -DCMAKE_SHARED_LINKER_FLAGS=$tsan
  cmake --build build-tsan-ndk -j "$jobs" --target ndk_capture_test ndk_capture_faults_test \
    ndk_capture_object_test ndk_camera_stand_in_test ndk_camera_environment_test
  export TSAN_OPTIONS=halt_on_error=1
  run_ctest --test-dir build-tsan-ndk -R 'Ndk|NearestFrame|StandIn'
  unset TSAN_OPTIONS
}

stage_fuzz() {
  configure -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  cmake --build build-fuzz -j "$jobs" --target extension_fuzzer
  fuzz/run.sh --build build-fuzz 60
  # The same fuzzer on the NDK camera's capture, against the stand-in.
  configure -S . -B build-fuzz-ndk -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
    -DVELMORA_FUZZ=ON -DVELMORA_NDK_CAMERA=ON -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14
  cmake --build build-fuzz-ndk -j "$jobs" --target extension_fuzzer
  fuzz/run.sh --build build-fuzz-ndk 60
}

stages=${*:-format native runtime i386 armhf arm64 sanitize fuzz}
for stage in $stages; do
  echo "=== test stage: $stage"
  started=$(date +%s)
  "stage_$stage"
  echo "=== test stage: $stage passed in $(($(date +%s) - started)) s" | tee -a "$probes.times"
done

# Every stage passed (set -e stops at the first that fails); the closing
# lines give the machine's probes and count the CTest cases and the checks
# of all of them.
echo "stage times:"
cat "$probes.times"
if [ -s "$probes" ]; then
  echo "this machine:"
  sort -u "$probes"
fi
awk '{ for (i = 1; i <= NF; i++) if ($i == "out" && $(i + 1) == "of") { total += $(i + 2); failed += $(i - 3) } }
     END { if (total == 0) print "no CTest cases or counted checks in these stages"
           else printf "%d passed, %d failed (CTest cases and checks)\n", total - failed, failed }' "$summary"

