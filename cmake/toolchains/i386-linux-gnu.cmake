# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds everything as 32-bit x86 with the host's multilib GCC, against the
# i386 libraries that tools/cross_sysroot.sh unpacks into VELMORA_I386_ROOT
# (by default i386-root in the build folder), and runs the programs it
# builds (tests, discovery) through that folder's i386-run where the kernel
# runs 32-bit x86 programs, under qemu-i386-static where it does not
# (i386-execution.cmake decides; -DVELMORA_I386_EMULATOR=ON forces qemu).
#
#   tools/cross_sysroot.sh i386 build-i386/i386-root
#   cmake -S . -B build-i386 -DVELMORA_BENCHMARKS=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386-linux-gnu.cmake
#
# The folder's libraries are found as unpacked-libraries.cmake says.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

if(NOT VELMORA_I386_ROOT)
  set(VELMORA_I386_ROOT ${CMAKE_BINARY_DIR}/i386-root CACHE PATH
      "Folder with the unpacked i386 libraries (tools/cross_sysroot.sh i386)")
endif()
# Checks that try_compile runs in their own projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_I386_ROOT)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Android's 32-bit ARM has an unsigned char, i386 a signed one: everything
# built here is compiled the ARM way so that code relying on either shows up.
# Only char's signedness is changed; struct alignment (a double is 4-aligned
# on i386, 8-aligned on ARM) must stay i386's own to match Debian's prebuilt
# libraries.
set(_velmora_i386_compile_flags "-m32 -funsigned-char")
# The folder's multiarch headers (the kernel's asm/ among them) come last, as
# /usr/include/x86_64-linux-gnu does for a 64-bit build.
string(APPEND _velmora_i386_compile_flags
       " -idirafter ${VELMORA_I386_ROOT}/usr/include/i386-linux-gnu")
set(CMAKE_C_FLAGS_INIT "${_velmora_i386_compile_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_velmora_i386_compile_flags}")

set(_velmora_unpacked_root ${VELMORA_I386_ROOT})
set(_velmora_unpacked_triple i386-linux-gnu)
set(_velmora_unpacked_link_flags "-m32")
include(${CMAKE_CURRENT_LIST_DIR}/unpacked-libraries.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/i386-execution.cmake)
