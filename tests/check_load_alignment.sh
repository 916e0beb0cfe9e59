#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Checks that every LOAD segment of each file is aligned to at least the given
# number of bytes, the largest page size the file must load with.
#
#   check_load_alignment.sh BYTES FILE...
set -eu
minimum=$1
shift
status=0
for file in "$@"; do
  # Program headers, one a line: Type Offset VirtAddr PhysAddr FileSiz MemSiz Flg Align
  alignments=$(readelf -lW "$file" | awk '$1 == "LOAD" {print $NF}')
  if [ -z "$alignments" ]; then
    echo "$file: no LOAD segment" >&2
    status=1
    continue
  fi
  for alignment in $alignments; do
    if [ $((alignment)) -lt "$minimum" ]; then
      echo "$file: a LOAD segment is aligned to $((alignment)) bytes, below $minimum" >&2
      status=1
    fi
  done
  echo "$file: LOAD alignments $(echo $alignments)"
done
exit "$status"
