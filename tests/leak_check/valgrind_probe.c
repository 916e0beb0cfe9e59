// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
/* Linked against the OpenCV libraries the extension loads (videoio, or
 * imgproc in a build with the NDK camera; kept, though nothing here uses
 * them, by --no-as-needed) and nothing else of ours: valgrind starting this
 * program runs every initialiser that loading the extension runs in OpenCV
 * and the libraries below it (imgcodecs, libjxl, libhwy, ...). */
int main(void) { return 0; }
