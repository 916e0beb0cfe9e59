#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Runs part of a built suite again and again while every processor is kept
# busy, to find tests that pass only on an idle machine: a test that reads a
# state another thread is still changing, or waits a fixed time for it.
#
#   tools/repeat_under_load.sh BUILD REGEX [RUNS]   RUNS defaults to 10
#
# BUILD is a configured and built folder (build-asan-ndk, build-arm64, ...),
# REGEX selects its CTest tests (ctest -R).  Each selected test runs up to
# RUNS times (ctest --repeat until-fail:RUNS), as many at once as there are
# processors, while as many busy loops again compete with them.  The last
# line says how many runs every test survived, or which one failed first.
set -eu
cd "$(dirname "$0")/.."
build=${1:?usage: tools/repeat_under_load.sh BUILD REGEX [RUNS]}
regex=${2:?usage: tools/repeat_under_load.sh BUILD REGEX [RUNS]}
runs=${3:-10}
jobs=$(nproc)

load_pids=""
i=0
while [ "$i" -lt "$jobs" ]; do
  sh -c 'while :; do :; done' &
  load_pids="$load_pids $!"
  i=$((i + 1))
done
trap 'kill $load_pids 2>/dev/null || true' EXIT INT TERM

log=$(mktemp)
status=0
ctest --test-dir "$build" -R "$regex" -j "$jobs" --repeat until-fail:"$runs" \
  --output-on-failure > "$log" 2>&1 || status=$?
tail -n 40 "$log"
tests=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
if [ "$status" -eq 0 ]; then
  echo "repeat under load: all ${tests:-0} tests of $build matching '$regex' passed $runs runs each"
else
  echo "repeat under load: a test of $build matching '$regex' failed within $runs runs (above)"
fi
rm -f "$log"
exit "$status"
