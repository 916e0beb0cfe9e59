# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Warnings as errors hold our own builds and CI to a clean build.  They are
# off for Android by default: a toolchain or OpenCV SDK release we never
# tried must not fail to build over a warning it newly finds.
if(ANDROID)
  set(_velmora_werror_default OFF)
else()
  set(_velmora_werror_default ON)
endif()
option(VELMORA_WARNINGS_AS_ERRORS "Treat compiler warnings in our own code as errors"
       ${_velmora_werror_default})

# Warnings are set per target so that only our own code is held to them.
# Besides -Wall -Wextra: file-local functions must be in an anonymous
# namespace (or static) and everything else declared in a header
# (-Wmissing-declarations); no name hides another (-Wshadow); no cast drops
# const or hides its kind (-Wcast-qual, -Wold-style-cast); classes with
# virtual functions destroy safely and overrides do not hide overloads;
# format strings are checked even when not literal; an undefined macro in
# an #if is a mistake; no arithmetic on void pointers.
function(velmora_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    -Wmissing-declarations -Wshadow -Wcast-qual -Wformat=2 -Wundef -Wpointer-arith
    "$<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast;-Wnon-virtual-dtor;-Woverloaded-virtual>")
  if(VELMORA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The extension library shows only what is marked VELMORA_EXPORT.
function(velmora_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
