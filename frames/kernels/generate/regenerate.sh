#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Writes every generated file of frames/kernels/ from its generator in this
# folder: NAME.py writes ../NAME.inc.  With --check it writes them into a
# temporary folder instead and fails, showing the difference, wherever a
# committed file is not what its generator writes now, or a .inc file has
# no generator (tools/test.sh format runs it so).
#
#   frames/kernels/generate/regenerate.sh           rewrite the files
#   frames/kernels/generate/regenerate.sh --check   compare only
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kernels=$(dirname "$here")
root=$(dirname "$(dirname "$kernels")")

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT

# Every generator runs before any file is replaced, so a generator that
# fails leaves the committed files as they were.
for generator in "$here"/*.py; do
  name=$(basename "$generator" .py)
  if ! PYTHONDONTWRITEBYTECODE=1 python3 "$generator" > "$fresh/$name.inc"; then
    echo "${generator#"$root"/} failed" >&2
    exit 1
  fi
done

status=0
for file in "$kernels"/*.inc; do
  if [ ! -e "$here/$(basename "$file" .inc).py" ]; then
    echo "${file#"$root"/} has no generator in ${here#"$root"/}/" \
      "(every .inc file in ${kernels#"$root"/}/ is generated)" >&2
    status=1
  fi
done

differ=false
for generated in "$fresh"/*.inc; do
  name=$(basename "$generated")
  committed=${kernels#"$root"/}/$name
  if $check; then
    if ! diff -u --label "$committed (committed)" --label "$committed (as ${name%.inc}.py writes it)" \
      "$kernels/$name" "$generated"; then
      differ=true
    fi
  elif ! cmp -s "$generated" "$kernels/$name"; then
    cp "$generated" "$kernels/$name"
    echo "wrote $committed"
  fi
done

if $differ; then
  echo "generated files differ from their generators: edit the generator in" \
    "${here#"$root"/}/, then run ${here#"$root"/}/regenerate.sh" >&2
  status=1
elif $check && [ "$status" -eq 0 ]; then
  echo "every generated file in ${kernels#"$root"/}/ is what its generator writes"
fi
exit "$status"
