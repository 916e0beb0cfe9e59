# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# The part every cross toolchain file here shares: the Debian libraries that
# tools/cross_sysroot.sh unpacks into a folder, found there at link time and
# by every find_* call.  The folder is searched rather than used as a
# sysroot: a sysroot would hide the compiler's own C and C++ runtimes (the
# host's multilib ones for i386, /usr/TRIPLE for ARM), which the folder
# deliberately lacks.
#
#   In:  _velmora_unpacked_root         the folder
#        _velmora_unpacked_triple       the Debian multiarch triple
#        _velmora_unpacked_link_flags   flags every link starts with (may be empty)
#   Out: _velmora_unpacked_library_dirs the folder's library folders, a list
#        _velmora_unpacked_library_path the same joined with ':' for a loader
#                                       path (the emulator's LD_LIBRARY_PATH)

# Debian 12 keeps some libraries (zlib) in /lib/TRIPLE rather than
# /usr/lib/TRIPLE, and liblog, BLAS and LAPACK in subfolders.
set(_velmora_unpacked_library_dirs
  ${_velmora_unpacked_root}/usr/lib/${_velmora_unpacked_triple}
  ${_velmora_unpacked_root}/lib/${_velmora_unpacked_triple}
  ${_velmora_unpacked_root}/usr/lib/${_velmora_unpacked_triple}/android
  ${_velmora_unpacked_root}/usr/lib/${_velmora_unpacked_triple}/blas
  ${_velmora_unpacked_root}/usr/lib/${_velmora_unpacked_triple}/lapack
  ${_velmora_unpacked_root}/usr/lib)
string(REPLACE ";" ":" _velmora_unpacked_library_path "${_velmora_unpacked_library_dirs}")

# The libraries' own dependencies are found at link time through the folder.
set(_velmora_unpacked_all_link_flags "${_velmora_unpacked_link_flags}")
foreach(dir IN LISTS _velmora_unpacked_library_dirs)
  string(APPEND _velmora_unpacked_all_link_flags " -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_velmora_unpacked_all_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_velmora_unpacked_all_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_velmora_unpacked_all_link_flags}")

# Libraries, headers and packages come from the folder only; programs (the
# compilers, sh, readelf, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH ${_velmora_unpacked_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
