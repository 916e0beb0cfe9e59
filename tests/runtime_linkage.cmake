# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# The extension as it ships: linked against the runtime's library.  Here the
# desktop runtime (velmora_runtime) stands in for it, and a second copy of the
# extension, lib/linked/libVelmoraNativeCamera.so, is linked from the same
# objects.  Not in fuzz builds, whose shared libraries leave clang's
# sanitizer runtime to the fuzz program and so cannot forbid undefined symbols.
if(NOT VELMORA_FUZZ)
  velmora_extension_library(VelmoraNativeCamera_linked ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/linked
                            velmora_runtime)
  set(VELMORA_LINKED_EXTENSION_PATH ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/linked/libVelmoraNativeCamera.so)

  add_executable(load_alone load_alone.c)
  velmora_set_warnings(load_alone)
  target_link_libraries(load_alone PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(load_alone VelmoraNativeCamera VelmoraNativeCamera_linked)

  add_test(NAME exported_symbols_linked
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_exports.sh
                   $<TARGET_FILE:VelmoraNativeCamera_linked>)
  # No sanitizer build: there the sanitizer's runtime must be loaded first,
  # which a bare program loading the library alone cannot arrange.
  if(NOT VELMORA_SANITIZE)
    add_test(NAME runtime_linkage
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_runtime_linkage.sh
                     $<TARGET_FILE:load_alone> $<TARGET_FILE:VelmoraNativeCamera_linked>
                     $<TARGET_FILE:velmora_runtime> $<TARGET_FILE:VelmoraNativeCamera>)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      # The emulator's whole command line (qemu-user takes options), as one
      # variable of words separated by spaces.
      list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " launcher)
      set_tests_properties(runtime_linkage PROPERTIES ENVIRONMENT "VELMORA_LAUNCHER=${launcher}")
    endif()
  endif()

  # The suites that drive all five functions through all five operations,
  # again against the linked copy: on the virtual camera, or on the NDK
  # camera's stand-in, with the NDK capture's own suites.
  set(linked_suites camera_lifecycle_virtual_test capture_settings_test frame_delivery_test)
  if(VELMORA_NDK_CAMERA)
    list(APPEND linked_suites ndk_capture_test ndk_capture_faults_test)
  endif()
  foreach(suite ${linked_suites})
    add_dependencies(${suite} VelmoraNativeCamera_linked)
    gtest_discover_tests(${suite} TEST_PREFIX "linked_runtime." DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120
                                    ENVIRONMENT "VELMORA_EXTENSION_LIBRARY=${VELMORA_LINKED_EXTENSION_PATH}")
  endforeach()
  # And end to end: status event, white balance, turned bitmaps.
  if(NOT VELMORA_NDK_CAMERA)
    add_test(NAME linked_runtime.camera_run
             COMMAND velmora-camera-run --library ${VELMORA_LINKED_EXTENSION_PATH}
                     --virtual-camera on --size 320x240 --rotate --overlay --white-balance 2
                     --frames 10)
    set_tests_properties(linked_runtime.camera_run PROPERTIES
      ENVIRONMENT "${VELMORA_TEST_SANITIZER_ENVIRONMENT}" TIMEOUT 120)
  endif()
endif()

# The configure check of an Android build, run without an NDK; it does not
# depend on the capture of this build.
if(NOT VELMORA_CAPTURE_SUITES_ONLY)
  add_test(NAME android_configure_needs_runtime_library
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_android_configure.sh ${CMAKE_COMMAND}
                   ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/android-configure)
  set_tests_properties(android_configure_needs_runtime_library PROPERTIES TIMEOUT 300)
endif()

# 16 KB pages: every LOAD segment of what we link for a 64-bit target.
if(VELMORA_LOAD_ALIGNMENT)
  set(aligned_targets VelmoraNativeCamera velmora_runtime velmora_host velmora-camera-run)
  if(NOT VELMORA_NDK_CAMERA)
    list(APPEND aligned_targets velmora_virtual_camera)
  endif()
  if(TARGET VelmoraNativeCamera_linked)
    list(APPEND aligned_targets VelmoraNativeCamera_linked)
  endif()
  foreach(target IN LISTS aligned_targets)
    add_test(NAME load_alignment.${target}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_load_alignment.sh
                     ${VELMORA_LOAD_ALIGNMENT} $<TARGET_FILE:${target}>)
  endforeach()
endif()
