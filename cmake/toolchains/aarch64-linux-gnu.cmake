# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds everything for 64-bit ARM with Debian's cross compiler, against the
# arm64 libraries that tools/cross_sysroot.sh unpacks into VELMORA_CROSS_ROOT
# (by default arm64-root in the build folder), and runs the programs it
# builds under qemu-user.
#
#   tools/cross_sysroot.sh arm64 build-arm64/arm64-root
#   cmake -S . -B build-arm64 -DVELMORA_BENCHMARKS=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELMORA_CROSS_ARCH arm64)
set(VELMORA_CROSS_TRIPLE aarch64-linux-gnu)
set(VELMORA_CROSS_QEMU qemu-aarch64-static)
set(VELMORA_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user-cross.cmake)
