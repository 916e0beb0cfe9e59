# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# The part of the ARM toolchain files they share: Debian's cross compiler for
# VELMORA_CROSS_TRIPLE, the libraries of VELMORA_CROSS_ARCH unpacked by
# tools/cross_sysroot.sh, and qemu-user (VELMORA_CROSS_QEMU) to run what is
# built.  The cross compiler's own C and C++ runtimes (under /usr/TRIPLE)
# serve both linking and running; the folder's libraries are found as
# unpacked-libraries.cmake says.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${VELMORA_CROSS_TRIPLE})

if(NOT VELMORA_CROSS_ROOT)
  set(VELMORA_CROSS_ROOT ${CMAKE_BINARY_DIR}/${VELMORA_CROSS_ARCH}-root CACHE PATH
      "Folder with the unpacked ${VELMORA_CROSS_ARCH} libraries (tools/cross_sysroot.sh)")
endif()
# Checks that try_compile runs in their own projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_CROSS_ROOT)

set(CMAKE_C_COMPILER ${VELMORA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELMORA_CROSS_TRIPLE}-g++)
set(CMAKE_C_FLAGS_INIT "${VELMORA_CROSS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${VELMORA_CROSS_FLAGS}")

set(_velmora_unpacked_root ${VELMORA_CROSS_ROOT})
set(_velmora_unpacked_triple ${VELMORA_CROSS_TRIPLE})
set(_velmora_unpacked_link_flags "")
include(${CMAKE_CURRENT_LIST_DIR}/unpacked-libraries.cmake)

# qemu finds the loader and the C and C++ runtimes under -L, and the
# folder's libraries through a loader path that -E sets in the emulated
# program alone, so that host programs it starts are not affected.  qemu is
# static: the preloads tests set (the virtual camera) pass through it to the
# emulated program untouched.
find_program(VELMORA_CROSS_QEMU_PATH ${VELMORA_CROSS_QEMU} REQUIRED)
# GStreamer, which OpenCV probes when a capture is opened with any backend,
# builds its plugin registry (once per user and architecture, in
# ~/.cache/gstreamer-1.0) in a helper program that it starts itself; the
# kernel cannot start that one here, so the registry is built inside the
# emulated process instead, whether or not an earlier run left one.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${VELMORA_CROSS_QEMU_PATH} -L /usr/${VELMORA_CROSS_TRIPLE}
  -E LD_LIBRARY_PATH=${_velmora_unpacked_library_path} -E GST_REGISTRY_FORK=no)
# A program running under qemu-user cannot start another program of the
# build directly (the kernel does not know the format), only through the
# emulator.
set(VELMORA_QEMU_USER ON)
