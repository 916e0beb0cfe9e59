# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds everything for 32-bit ARM (armv7-a, hard float) with Debian's cross
# compiler, against the armhf libraries that tools/cross_sysroot.sh unpacks
# into VELMORA_CROSS_ROOT (by default armhf-root in the build folder), and
# runs the programs it builds under qemu-user.
#
#   tools/cross_sysroot.sh armhf build-armhf/armhf-root
#   cmake -S . -B build-armhf -DVELMORA_BENCHMARKS=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(VELMORA_CROSS_ARCH armhf)
set(VELMORA_CROSS_TRIPLE arm-linux-gnueabihf)
set(VELMORA_CROSS_QEMU qemu-arm-static)
# GCC notes that the argument passing of some standard-library types changed
# in GCC 7; nothing here mixes code built by older compilers.
set(VELMORA_CROSS_FLAGS "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user-cross.cmake)
