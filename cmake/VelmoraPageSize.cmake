# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# 64-bit Android devices may run with 16 KB memory pages, and Google Play
# requires apps for them to load there.  A library loads on such a device
# only if every LOAD segment is aligned to at least 16 KB, which the linker
# does when told the largest page size to expect.  Everything 64-bit we link
# is built that way, the desktop included, so that the tests check the same
# layout that ships.  32-bit ABIs keep 4 KB pages.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VELMORA_LOAD_ALIGNMENT 16384)
  add_link_options(-Wl,-z,max-page-size=${VELMORA_LOAD_ALIGNMENT})
endif()
