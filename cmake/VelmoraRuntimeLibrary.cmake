# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# VELMORA_RUNTIME_LIBRARY: the runtime's native-extension library for the
# target, the one file that defines the runtime operations the extension
# calls.  When it is given, the extension library links against it, so its
# soname becomes a NEEDED entry, and no symbol may stay undefined.
#
# Android needs it.  Android's dynamic linker resolves a library's undefined
# symbols only from the executable, preloads and the library's own NEEDED
# tree, and the runtime loads its library into the application with
# System.load, which keeps that library's symbols local.  An extension that
# merely leaves the operations undefined cannot be loaded there.
#
# On the desktop it stays empty by default: the process that loads the
# extension (the desktop host) provides the operations in its global scope.
set(VELMORA_RUNTIME_LIBRARY "" CACHE FILEPATH
    "The runtime's native-extension library the extension links against (required for Android)")

if(ANDROID AND NOT VELMORA_RUNTIME_LIBRARY)
  message(FATAL_ERROR
    "An Android build needs -DVELMORA_RUNTIME_LIBRARY=<path>: the runtime SDK's "
    "library for extensions built for this ABI, from the SDK's "
    "lib/android folder.  Android's dynamic linker resolves a library's undefined "
    "symbols only from its NEEDED libraries, and the runtime loads its own library "
    "locally, so the runtime operations (FREGetObjectAsInt32 and the rest) must be "
    "linked, or the extension fails to load with \"cannot locate symbol\".  "
    "See docs/android.md.")
endif()
if(VELMORA_RUNTIME_LIBRARY AND NOT EXISTS "${VELMORA_RUNTIME_LIBRARY}")
  message(FATAL_ERROR "VELMORA_RUNTIME_LIBRARY names no file: ${VELMORA_RUNTIME_LIBRARY}")
endif()
