#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Checks that an extension library linked against a runtime library gets the
# runtime's operations from that library and from nowhere else:
#   - its NEEDED entries name the runtime library's soname, and those of the
#     library built without it do not;
#   - the operations it leaves undefined are exactly the five, and the
#     runtime library defines each;
#   - loaded alone (RTLD_NOW | RTLD_LOCAL into a process that defines none of
#     them, the way Android loads it), it loads, and the loader binds each
#     operation to the runtime library;
#   - the library built without it fails that same load on an operation.
#
#   check_runtime_linkage.sh LOAD_ALONE LINKED RUNTIME UNLINKED
#
# VELMORA_LAUNCHER, when set, is the command line that runs LOAD_ALONE (a
# cross build's emulator and its options), words separated by spaces.
set -eu
load_alone=$1
linked=$2
runtime=$3
unlinked=$4
operations='FREAcquireBitmapData2
FREDispatchStatusEventAsync
FREGetObjectAsDouble
FREGetObjectAsInt32
FREReleaseBitmapData'

fail() {
  echo "$*" >&2
  exit 1
}
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p'; }

soname=$(readelf -dW "$runtime" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ -n "$soname" ] || fail "$runtime has no soname"
needed "$linked" | grep -qxF "$soname" || fail "$linked does not name $soname as NEEDED"
if needed "$unlinked" | grep -qxF "$soname"; then
  fail "$unlinked names $soname as NEEDED, but was built without it"
fi
echo "NEEDED: $(needed "$linked" | grep -xF "$soname")"

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
printf '%s\n' "$operations" > "$workdir/operations"
nm -D --undefined-only "$linked" | awk '{print $2}' | sed 's/@.*//' | grep '^FRE' | LC_ALL=C sort \
  > "$workdir/undefined"
diff "$workdir/operations" "$workdir/undefined" >&2 ||
  fail "the runtime operations $linked leaves undefined differ (< expected, > undefined)"
nm -D --defined-only "$runtime" | awk '{print $3}' | sed 's/@.*//' | LC_ALL=C sort \
  > "$workdir/provided"
missing=$(LC_ALL=C comm -23 "$workdir/operations" "$workdir/provided")
[ -z "$missing" ] || fail "$runtime does not define: $missing"

# shellcheck disable=SC2086 # the launcher's words are split on purpose
launch() { ${VELMORA_LAUNCHER:-} "$load_alone" "$@"; }

LD_DEBUG=bindings LD_DEBUG_OUTPUT="$workdir/bindings" launch "$linked" ||
  fail "$linked does not load alone"
for operation in $operations; do
  # glibc's line: binding file <user> [0] to <provider> [0]: normal symbol `<name>'
  grep -hE "binding file [^ ]*/libVelmoraNativeCamera\.so .* to [^ ]*/$soname .*\`$operation'" \
    "$workdir"/bindings.* > /dev/null || fail "$operation is not bound to $soname"
done
echo "loaded alone; all five operations bound to $soname"

if launch "$unlinked" 2> "$workdir/unlinked"; then
  fail "$unlinked loads alone, though nothing should define the runtime operations"
fi
grep -q 'undefined symbol: FRE' "$workdir/unlinked" ||
  fail "$unlinked failed to load for another reason: $(cat "$workdir/unlinked")"
echo "without the runtime library: $(cat "$workdir/unlinked")"
