# The part of the ARM toolchain files they share: Debian's cross compiler for
# VELMORA_CROSS_TRIPLE, the libraries of VELMORA_CROSS_ARCH unpacked by
# tools/cross_sysroot.sh, and qemu-user (VELMORA_CROSS_QEMU) to run what is
# built.  The cross compiler's own C and C++ runtimes (under /usr/TRIPLE)
# serve both linking and running, so the folder is searched rather than used
# as a sysroot, which would hide them.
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

# Debian 12 keeps some libraries (zlib) in /lib/TRIPLE rather than
# /usr/lib/TRIPLE, and liblog, BLAS and LAPACK in subfolders.
set(_velmora_cross_library_dirs
  ${VELMORA_CROSS_ROOT}/usr/lib/${VELMORA_CROSS_TRIPLE}
  ${VELMORA_CROSS_ROOT}/lib/${VELMORA_CROSS_TRIPLE}
  ${VELMORA_CROSS_ROOT}/usr/lib/${VELMORA_CROSS_TRIPLE}/android
  ${VELMORA_CROSS_ROOT}/usr/lib/${VELMORA_CROSS_TRIPLE}/blas
  ${VELMORA_CROSS_ROOT}/usr/lib/${VELMORA_CROSS_TRIPLE}/lapack
  ${VELMORA_CROSS_ROOT}/usr/lib)
# The libraries' own dependencies are found at link time through the folder.
set(_velmora_cross_link_flags "")
foreach(dir IN LISTS _velmora_cross_library_dirs)
  string(APPEND _velmora_cross_link_flags " -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_velmora_cross_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_velmora_cross_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_velmora_cross_link_flags}")

# Libraries, headers and packages come from the folder only; programs (the
# compilers, sh, readelf, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH ${VELMORA_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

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
string(REPLACE ";" ":" _velmora_cross_library_path "${_velmora_cross_library_dirs}")
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${VELMORA_CROSS_QEMU_PATH} -L /usr/${VELMORA_CROSS_TRIPLE}
  -E LD_LIBRARY_PATH=${_velmora_cross_library_path} -E GST_REGISTRY_FORK=no)
# A program running under qemu-user cannot start another program of the
# build directly (the kernel does not know the format), only through the
# emulator.
set(VELMORA_QEMU_USER ON)
