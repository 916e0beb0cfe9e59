#!/bin/sh
# Prints a model of the row kernels' speed on ARM cores (Cortex-A53 in 64-
# and 32-bit builds, Cortex-A76): cycles per pixel of each NEON kernel's inner
# loop and of the plain reference compiled with the same flags, from LLVM's
# machine-code analyser.  See bench/ARM.md for what the model leaves out.
#
#   tools/arm_model.sh                 the table
#   tools/arm_model.sh --keep DIR      also keep each analysed loop in DIR
set -eu
cd "$(dirname "$0")/.."

# clang for the targets, llvm-mca, and the cross compilers' headers and
# libraries under /usr/<triple> for clang's cross builds.
packages="clang-14 llvm-14 python3 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
fi

exec python3 tools/arm_model.py "$@"
