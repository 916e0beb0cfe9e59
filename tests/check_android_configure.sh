#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Configures the project as an Android build (ANDROID set, as the NDK's
# toolchain file sets it) without an NDK, and checks the runtime library
# check that must come first:
#   no VELMORA_RUNTIME_LIBRARY      fails, saying what to pass and why, before
#                                   OpenCV is looked for
#   a path that names no file       fails, naming the path
#   an existing file                passes the check (whatever follows)
#
#   check_android_configure.sh CMAKE SOURCE_DIR WORK_DIR
set -eu
cmake=$1
source_dir=$2
work_dir=$3
rm -rf "$work_dir"
mkdir -p "$work_dir"
touch "$work_dir/libstand-in.so"
status=0

# configure NAME [-D...]: runs the configure step into $work_dir/NAME.log and
# leaves its exit status in $configured.
configure() {
  name=$1
  shift
  configured=0
  "$cmake" -S "$source_dir" -B "$work_dir/$name" -DANDROID=ON "$@" > "$work_dir/$name.log" 2>&1 ||
    configured=$?
}
# expect NAME WHAT PATTERN: the log of NAME must (WHAT=has) or must not
# (WHAT=lacks) match the extended regular expression PATTERN.
expect() {
  if tr '\n' ' ' < "$work_dir/$1.log" | tr -s ' ' | grep -qE -e "$3"; then found=has; else found=lacks; fi
  if [ "$found" != "$2" ]; then
    echo "$1: the configure output $found /$3/:" >&2
    cat "$work_dir/$1.log" >&2
    status=1
  fi
}

configure missing
[ "$configured" -ne 0 ] || { echo "missing: configure succeeded" >&2; status=1; }
expect missing has '-DVELMORA_RUNTIME_LIBRARY=<path>'
expect missing has "the runtime SDK's library for extensions"
expect missing has 'resolves a library.s undefined symbols only from its NEEDED libraries'
expect missing has 'loads its own library locally'
expect missing lacks 'OpenCV'

configure nonexistent -DVELMORA_RUNTIME_LIBRARY="$work_dir/no-such-library.so"
[ "$configured" -ne 0 ] || { echo "nonexistent: configure succeeded" >&2; status=1; }
expect nonexistent has "VELMORA_RUNTIME_LIBRARY names no file: $work_dir/no-such-library.so"

configure given -DVELMORA_RUNTIME_LIBRARY="$work_dir/libstand-in.so"
expect given lacks 'VELMORA_RUNTIME_LIBRARY'

[ "$status" -ne 0 ] || echo "the Android runtime library check fires before OpenCV and names what to pass"
exit "$status"
