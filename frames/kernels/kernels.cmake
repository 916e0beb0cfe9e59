# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# The row functions: the reference and one SIMD set per processor family,
# each set compiled for its own instruction set only and picked at run time,
# so a build still runs on any processor of its architecture.  The library
# and the cross-built kernel test (tests/kernels_cross) both build from here.
set(VELMORA_KERNELS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_KERNEL_SOURCES
  ${VELMORA_KERNELS_DIR}/row_kernels.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_avx2.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_c.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_neon.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_sets.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_ssse3.cpp
  ${VELMORA_KERNELS_DIR}/row_kernels_turn.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels_avx2.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels_c.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels_neon.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels_sets.cpp
  ${VELMORA_KERNELS_DIR}/yuv_row_kernels_ssse3.cpp)

# Gives the SIMD set of the target's processor its instruction set.  Source
# properties belong to a directory, so they are set in the target's own.
function(velmora_set_kernel_instruction_sets target)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    set_source_files_properties(${VELMORA_KERNELS_DIR}/row_kernels_ssse3.cpp
      ${VELMORA_KERNELS_DIR}/yuv_row_kernels_ssse3.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -mssse3)
    set_source_files_properties(${VELMORA_KERNELS_DIR}/row_kernels_avx2.cpp
      ${VELMORA_KERNELS_DIR}/yuv_row_kernels_avx2.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -mavx2)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(armv7.*|arm)$")
    set_source_files_properties(${VELMORA_KERNELS_DIR}/row_kernels_neon.cpp
      ${VELMORA_KERNELS_DIR}/yuv_row_kernels_neon.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -mfpu=neon)
  endif()
endfunction()
