# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Every compiler of the project (native, cross, sanitizer, fuzzer) runs
# through ccache when it is installed, so that a file compiled once with the
# same compiler and flags is not compiled again: not in a second build folder
# of the same run, and not in another clone of the project on this machine.
#
# Two settings make a clone in another folder hit: base_dir, the project's
# folder, so that ccache hands the compiler paths relative to the build
# folder instead of absolute ones (the same in every clone, since every build
# folder sits in the project's folder), and hash_dir off, so that the folder
# a file is compiled in does not enter the key of a build with debugging
# information.  Objects from the cache then name another clone's folder in
# their debugging information.  Nothing the compiler sees may carry this
# clone's absolute path, which is why the build's own paths reach programs
# through a generated file (test_support/build_paths.h), not through flags.
#
#   VELMORA_COMPILER_CACHE  ON (default): ccache where it is installed;
#                           OFF: the compilers alone.
# The cache is ccache's own (ccache -p names its folder and size limit).
option(VELMORA_COMPILER_CACHE "Compile through ccache where it is installed" ON)

function(velmora_use_compiler_cache source_dir)
  if(NOT VELMORA_COMPILER_CACHE)
    return()
  endif()
  find_program(VELMORA_CCACHE ccache)
  find_program(VELMORA_ENV env)
  if(NOT VELMORA_CCACHE OR NOT VELMORA_ENV)
    message(STATUS "compiler cache: ccache is not installed, compiling without it")
    return()
  endif()
  set(launcher ${VELMORA_ENV} CCACHE_BASEDIR=${source_dir} CCACHE_NOHASHDIR=true ${VELMORA_CCACHE})
  foreach(language C CXX)
    if(NOT CMAKE_${language}_COMPILER_LAUNCHER)
      set(CMAKE_${language}_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
    endif()
  endforeach()
  message(STATUS "compiler cache: ${VELMORA_CCACHE}, paths relative to ${source_dir}")
endfunction()
