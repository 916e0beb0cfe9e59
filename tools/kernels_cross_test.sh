#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds the row functions and their tests (the delivery rows and the YUV to
# BGR conversion) for 64- and 32-bit ARM with Debian's cross compilers and
# runs them under qemu-user, so the NEON rows are checked against the
# reference on a machine without an ARM processor.
#
#   tools/kernels_cross_test.sh            both targets
#   tools/kernels_cross_test.sh aarch64    one of aarch64, armhf
set -eu
cd "$(dirname "$0")/.."

tools/install_dependencies.sh cross

run_target() {
  case "$1" in
    aarch64) triple=aarch64-linux-gnu processor=aarch64 qemu=qemu-aarch64-static ;;
    armhf) triple=arm-linux-gnueabihf processor=armv7-a qemu=qemu-arm-static ;;
    *) echo "unknown target $1" >&2; exit 2 ;;
  esac
  build=build-kernels-$1
  cmake -S tests/kernels_cross -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor" \
    -DCMAKE_C_COMPILER="$triple-gcc" -DCMAKE_CXX_COMPILER="$triple-g++" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$qemu;-L;/usr/$triple"
  cmake --build "$build" -j "$(nproc)"
  ctest --test-dir "$build" --output-on-failure
}

for target in ${*:-aarch64 armhf}; do
  echo "=== kernels on $target"
  run_target "$target"
done
