# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds whose programs run under qemu-user (the ARM toolchain files set
# VELMORA_QEMU_USER): the kernel cannot start their programs, so a program
# that starts another program of the build goes through the emulator.
#
# velmora_start_programs_through_emulator(<target>)
#   In such a build, gives <target> the emulator's command line as
#   VELMORA_EMULATOR_COMMAND, a list of string literals (see
#   tools/camera_run/emulator_command.h); in any other build it does nothing.
function(velmora_start_programs_through_emulator target)
  if(NOT VELMORA_QEMU_USER)
    return()
  endif()
  set(words "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND words "\"${word}\"")
  endforeach()
  list(JOIN words "," literals)
  target_compile_definitions(${target} PRIVATE "VELMORA_EMULATOR_COMMAND=${literals}")
endfunction()
