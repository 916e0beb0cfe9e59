// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
/* Loads a library the way Android loads an extension's dependencies: into a
 * process that defines none of the runtime's operations, with every symbol
 * bound at once and nothing made global.  Exits 0 when the library loads and
 * its entry points are found, 1 with the loader's message otherwise.
 *
 *   load_alone LIBRARY */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  static const char* const entryPoints[] = {"ExtInitializer", "ExtFinalizer", "ContextInitializer",
                                            "ContextFinalizer"};
  if (argc != 2) {
    fprintf(stderr, "usage: load_alone LIBRARY\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "not loaded: %s\n", dlerror());
    return 1;
  }
  for (size_t i = 0; i < sizeof entryPoints / sizeof entryPoints[0]; ++i) {
    if (dlsym(library, entryPoints[i]) == NULL) {
      fprintf(stderr, "loaded, but %s is missing\n", entryPoints[i]);
      return 1;
    }
  }
  printf("loaded alone, entry points found: %s\n", argv[1]);
  return 0;
}
