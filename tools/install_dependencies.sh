#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the project builds, tests and runs with.
# Run as root (or through sudo); packages already present are not fetched again.
#
#   tools/install_dependencies.sh            the desktop group
#   tools/install_dependencies.sh GROUP...   only the named groups
#
# Groups:
#   desktop  the library, the host, the tools, the tests and benchmarks, and
#            ccache, which every build compiles through where it is installed
#   cross    the row kernels and their test built for ARM and run under
#            qemu-user (tools/kernels_cross_test.sh)
#   i386, armhf, arm64
#            the compilers and the emulator of a whole cross build (the i386
#            build runs under it where the kernel cannot run 32-bit programs)
#            against the libraries that tools/cross_sysroot.sh lays out
#   model    clang, llvm-mca and the ARM cross compilers' headers for the
#            ARM speed model (tools/arm_model.sh)
set -eu

desktop="cmake make g++ pkg-config binutils ccache
  libopencv-core-dev libopencv-imgproc-dev libopencv-videoio-dev libopencv-imgcodecs-dev
  android-liblog-dev libgtest-dev libgmock-dev libbenchmark-dev libyuv-dev
  clang-14 libclang-rt-14-dev clang-format valgrind python3"
cross="cmake make ccache g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user-static libgtest-dev"
i386="g++-12-multilib qemu-user-static"
armhf="g++-arm-linux-gnueabihf qemu-user-static"
arm64="g++-aarch64-linux-gnu qemu-user-static"
model="clang-14 llvm-14 python3 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf"

packages=""
for group in ${*:-desktop}; do
  case "$group" in
    desktop) packages="$packages $desktop" ;;
    cross) packages="$packages $cross" ;;
    i386) packages="$packages $i386" ;;
    armhf) packages="$packages $armhf" ;;
    arm64) packages="$packages $arm64" ;;
    model) packages="$packages $model" ;;
    *) echo "unknown package group $group (desktop, cross, i386, armhf, arm64, model)" >&2; exit 2 ;;
  esac
done

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing="$missing $package"
  fi
done

if [ -z "$missing" ]; then
  echo "packages (${*:-desktop}): all present, nothing to install"
else
  echo "installing:$missing"
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
fi
