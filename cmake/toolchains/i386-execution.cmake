# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# How the i386 build runs its own programs (tests, test discovery, the demo
# command's restart).  Where the kernel runs 32-bit x86 programs they start
# directly, through the folder's i386-run, which puts the unpacked libraries
# on the loader's path.  Some kernels are built without 32-bit support
# ("Exec format error"); there everything runs under qemu-i386-static, as the
# ARM builds run under qemu-user, the libraries' folders handed to the
# emulated loader and programs started by programs going through the emulator
# too.  Included by i386-linux-gnu.cmake, after unpacked-libraries.cmake.
#
#   VELMORA_I386_EMULATOR  AUTO (default): probe this machine once, by building
#                          and running a small 32-bit program;
#                          ON: always qemu, even where the kernel could run
#                          the programs; OFF: always the kernel.
set(VELMORA_I386_EMULATOR AUTO CACHE STRING
    "Run the i386 programs under qemu-i386-static: AUTO (probe the kernel), ON or OFF")
set_property(CACHE VELMORA_I386_EMULATOR PROPERTY STRINGS AUTO ON OFF)
# try_compile projects read this file again: they reuse the decision.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_I386_EMULATOR VELMORA_I386_KERNEL_RUNS)

# Builds a dynamic 32-bit program with the build's compiler and runs it as a
# test would: the answer is whether the kernel started it and it ran.
function(_velmora_probe_i386_kernel)
  set(dir ${CMAKE_BINARY_DIR}/i386-probe)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.c "int main(void) { return sizeof(void*) == 4 ? 0 : 1; }\n")
  execute_process(COMMAND gcc -m32 -o ${dir}/probe ${dir}/probe.c
                  RESULT_VARIABLE built ERROR_VARIABLE build_error)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "i386: cannot build the probe program with gcc -m32: ${build_error}")
  endif()
  execute_process(COMMAND ${dir}/probe RESULT_VARIABLE ran ERROR_VARIABLE run_error OUTPUT_QUIET)
  if(ran EQUAL 0)
    set(VELMORA_I386_KERNEL_RUNS ON CACHE INTERNAL "The kernel runs 32-bit x86 programs")
    message(STATUS "i386 probe: the kernel runs 32-bit x86 programs")
    return()
  endif()
  set(VELMORA_I386_KERNEL_RUNS OFF CACHE INTERNAL "The kernel runs 32-bit x86 programs")
  # The probe exits with 0 whenever it runs at all.  A kernel without 32-bit
  # support refuses its format ("Exec format error"), and the process
  # runner then hands the file to /bin/sh as a script, which stops at the
  # first line of machine code: a shell's exit status, not the program's.
  string(REGEX REPLACE "\n.*" "" first_error_line "${run_error}")
  if(run_error MATCHES "Syntax error|syntax error|not found")
    set(what "the kernel refused its format, so it was run as a shell script, which failed")
  else()
    set(what "it ended with ${ran}")
  endif()
  message(STATUS "i386 probe: the kernel does not run 32-bit x86 programs: a 32-bit probe "
                 "program that exits with 0 did not run (${what}: ${first_error_line})")
endfunction()

if(NOT DEFINED VELMORA_I386_KERNEL_RUNS)
  _velmora_probe_i386_kernel()
endif()

string(TOUPPER "${VELMORA_I386_EMULATOR}" _velmora_i386_emulator)
if(_velmora_i386_emulator STREQUAL "ON")
  set(_velmora_i386_under_qemu ON)
  set(_velmora_i386_why "forced by VELMORA_I386_EMULATOR=ON")
elseif(_velmora_i386_emulator STREQUAL "OFF")
  set(_velmora_i386_under_qemu OFF)
  set(_velmora_i386_why "forced by VELMORA_I386_EMULATOR=OFF")
elseif(_velmora_i386_emulator STREQUAL "AUTO")
  if(VELMORA_I386_KERNEL_RUNS)
    set(_velmora_i386_under_qemu OFF)
  else()
    set(_velmora_i386_under_qemu ON)
  endif()
  set(_velmora_i386_why "the probe's answer")
else()
  message(FATAL_ERROR "VELMORA_I386_EMULATOR is ${VELMORA_I386_EMULATOR}: use AUTO, ON or OFF")
endif()

if(_velmora_i386_under_qemu)
  find_program(VELMORA_I386_QEMU qemu-i386-static REQUIRED)
  # The host's i386 loader and C runtime (multilib) serve the emulated
  # programs as they serve native ones; the unpacked libraries come through
  # a loader path that -E sets in the emulated program alone.
  # GStreamer builds its plugin registry inside the emulated process, as in
  # the ARM builds (qemu-user-cross.cmake says why).
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${VELMORA_I386_QEMU} -E LD_LIBRARY_PATH=${_velmora_unpacked_library_path}
    -E GST_REGISTRY_FORK=no)
  # A program under qemu-user cannot start another program of the build
  # directly, only through the emulator (test_support/build_paths.h).
  set(VELMORA_QEMU_USER ON)
  set(_velmora_i386_runner "qemu-i386-static")
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_I386_ROOT}/i386-run)
  set(_velmora_i386_runner "the kernel, through i386-run")
endif()
if(NOT _velmora_i386_reported)
  set(_velmora_i386_reported ON)
  message(STATUS "i386 programs run under ${_velmora_i386_runner} (${_velmora_i386_why})")
endif()
