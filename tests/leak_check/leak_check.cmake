# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Which leak checker watches lifecycle_leak_test in an uninstrumented build.
#
# valgrind is the first choice: it checks the library exactly as it ships,
# memory errors included.  But valgrind refuses instructions that the
# processor does not list in its CPUID flags even where the processor runs
# them (valgrind 3.19 and RDTSCP on virtual machines that hide the rdtscp
# flag), and loading the extension runs such an instruction in a library
# below OpenCV's videoio (libhwy's timer initialiser, through imgcodecs and
# libjxl).  So valgrind is first started on a small program that loads the
# OpenCV libraries the extension loads (videoio, or with the NDK camera
# imgproc and core, which load no libhwy); where it cannot run that
# program, the same scenario is checked by
# LeakSanitizer: the test program alone is linked with -fsanitize=leak, the
# extension and OpenCV stay uninstrumented.  The test is then named
# lifecycle_leak_lsan_instead_of_valgrind and its output says why, naming the
# processor flag that was missing.
#
#   VELMORA_LEAK_CHECKER  AUTO (default): valgrind where the probe runs, else
#                         LeakSanitizer; VALGRIND or LSAN: that one, whatever
#                         the probe would say.
set(VELMORA_LEAK_CHECKER AUTO CACHE STRING
    "Leak checker of lifecycle_leak in uninstrumented builds: AUTO, VALGRIND or LSAN")
set_property(CACHE VELMORA_LEAK_CHECKER PROPERTY STRINGS AUTO VALGRIND LSAN)

# Starts valgrind on the probe program.  Sets VELMORA_VALGRIND_RUNS and,
# when valgrind cannot run it, VELMORA_VALGRIND_REFUSAL: what it refused and
# which processor flag this machine does not list.
function(_velmora_probe_valgrind)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/valgrind-probe)
  if(VELMORA_NDK_CAMERA)
    set(opencv velmora::opencv_imgproc)
  else()
    set(opencv velmora::opencv_videoio)
  endif()
  try_compile(built ${dir}/build SOURCES ${CMAKE_CURRENT_LIST_DIR}/valgrind_probe.c
              LINK_OPTIONS -Wl,--no-as-needed LINK_LIBRARIES ${opencv}
              COPY_FILE ${dir}/valgrind_probe OUTPUT_VARIABLE build_log)
  if(NOT built)
    message(FATAL_ERROR "leak check: cannot build the valgrind probe:\n${build_log}")
  endif()
  execute_process(COMMAND ${VELMORA_VALGRIND} --error-exitcode=99 ${dir}/valgrind_probe
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    set(VELMORA_VALGRIND_RUNS ON PARENT_SCOPE)
    message(STATUS "leak check probe: valgrind runs a program that loads ${opencv}")
    return()
  endif()
  set(VELMORA_VALGRIND_RUNS OFF PARENT_SCOPE)
  # "vex amd64->IR: unhandled instruction bytes: 0xF 0x1 0xF9 0x48 ..."
  string(REGEX MATCH "unhandled instruction bytes: [0-9A-Fa-fx ]+" refused "${output}")
  string(REGEX REPLACE "^unhandled instruction bytes: " "" bytes "${refused}")
  string(STRIP "${bytes}" bytes)
  set(flag "")
  if(bytes MATCHES "^0xF 0x1 0xF9")
    set(bytes "0xF 0x1 0xF9")
    set(flag rdtscp)
    set(instruction RDTSCP)
  endif()
  file(READ /proc/cpuinfo cpuinfo)
  if(flag AND NOT cpuinfo MATCHES "flags[^\n]* ${flag}( |\n)")
    set(why "valgrind refuses ${instruction} (bytes ${bytes}) because this processor does not list the ${flag} flag in /proc/cpuinfo")
  elseif(refused)
    set(why "valgrind refuses an instruction it cannot translate (bytes ${bytes})")
  else()
    string(REGEX MATCH "[^\n]*(SIGILL|Illegal|error|Error)[^\n]*" line "${output}")
    set(why "valgrind ended with status ${status} on a program that loads ${opencv}: ${line}")
  endif()
  set(VELMORA_VALGRIND_REFUSAL "${why}" PARENT_SCOPE)
  message(STATUS "leak check probe: ${why}")
endfunction()

string(TOUPPER "${VELMORA_LEAK_CHECKER}" _velmora_leak_checker)
if(NOT _velmora_leak_checker MATCHES "^(AUTO|VALGRIND|LSAN)$")
  message(FATAL_ERROR "VELMORA_LEAK_CHECKER is ${VELMORA_LEAK_CHECKER}: use AUTO, VALGRIND or LSAN")
endif()
find_program(VELMORA_VALGRIND valgrind REQUIRED)
if(_velmora_leak_checker STREQUAL "AUTO")
  _velmora_probe_valgrind()
  if(VELMORA_VALGRIND_RUNS)
    set(_velmora_leak_checker VALGRIND)
  else()
    set(_velmora_leak_checker LSAN)
    set(_velmora_lsan_why "${VELMORA_VALGRIND_REFUSAL}")
  endif()
elseif(_velmora_leak_checker STREQUAL "LSAN")
  set(_velmora_lsan_why "forced by VELMORA_LEAK_CHECKER=LSAN")
endif()

if(_velmora_leak_checker STREQUAL "VALGRIND")
  add_test(NAME lifecycle_leak
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/lifecycle_leak_test.sh valgrind
                   ${VELMORA_VALGRIND} --leak-check=full
                   --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=none
                   --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lifecycle_leak_test.supp
                   $<TARGET_FILE:lifecycle_leak_test>)
  set_tests_properties(lifecycle_leak PROPERTIES
                       ENVIRONMENT "${lifecycle_leak_camera_environment}" TIMEOUT 900)
else()
  # The program is linked with LeakSanitizer's runtime, which replaces the
  # allocation functions of the whole process; the full unwinder names the
  # host's createContext under each function table, whatever the frames
  # below it were built with.
  target_compile_options(lifecycle_leak_test PRIVATE -fsanitize=leak)
  target_link_options(lifecycle_leak_test PRIVATE -fsanitize=leak)
  add_test(NAME lifecycle_leak_lsan_instead_of_valgrind
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/lifecycle_leak_test.sh lsan
                   $<TARGET_FILE:lifecycle_leak_test>)
  set_tests_properties(lifecycle_leak_lsan_instead_of_valgrind PROPERTIES
    ENVIRONMENT "${lifecycle_leak_camera_environment};LSAN_OPTIONS=exitcode=0:fast_unwind_on_malloc=0;VELMORA_LEAK_CHECK_INSTEAD=LeakSanitizer instead of valgrind: ${_velmora_lsan_why}"
    TIMEOUT 900)
endif()
