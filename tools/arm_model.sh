#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Prints a model of the row kernels' speed on ARM cores (Cortex-A53 in 64-
# and 32-bit builds, Cortex-A76; the last two timed on LLVM's Cortex-A57
# model): cycles per pixel of each NEON kernel's inner loop (the delivery
# rows and the YUV to BGR rows) and of the plain reference compiled with the
# same flags, from LLVM's machine-code analyser.  A measuring tool, not part
# of the build: nothing in the build or the tests runs it.  The kernel
# sources come from the build's list in frames/kernels/kernels.cmake.  See
# bench/ARM.md for the figures, which build each stands for, and what the
# model leaves out.
#
#   tools/arm_model.sh                 the table
#   tools/arm_model.sh --keep DIR      also keep each analysed loop in DIR
set -eu
cd "$(dirname "$0")/.."

# clang for the targets, llvm-mca, and the cross compilers' headers and
# libraries under /usr/<triple> for clang's cross builds.
tools/install_dependencies.sh model

exec python3 tools/arm_model.py "$@"
