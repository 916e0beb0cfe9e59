#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Builds Release and runs the benchmarks, then writes each suite's results
# table (medians of repeated runs, one process per suite so that ratios are
# measured side by side): frame delivery to bench/RESULTS.md, the YUV to BGR
# conversion to bench/YUV.md.
#
#   tools/bench.sh                       build-bench/, 5 repetitions, both suites
#   tools/bench.sh yuv                   one suite: delivery or yuv
#   BENCH_BUILD_DIR=dir BENCH_REPETITIONS=n tools/bench.sh
set -eu
cd "$(dirname "$0")/.."
tools/install_dependencies.sh

build=${BENCH_BUILD_DIR:-build-bench}
repetitions=${BENCH_REPETITIONS:-5}
results=out/bench
mkdir -p "$results"

suites=${*:-delivery yuv}
targets=""
for suite in $suites; do
  case "$suite" in
    delivery) targets="$targets frame_delivery_bench grab_data_bench" ;;
    yuv) targets="$targets yuv_bench" ;;
    *) echo "unknown suite $suite (delivery, yuv)" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCHMARKS=ON
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets

# Repetitions run in a random order across the benchmarks of a process, so
# that a ratio between two rows compares runs spread over the same minutes.
options="--benchmark_repetitions=$repetitions --benchmark_report_aggregates_only=true
  --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true --benchmark_format=json"

case " $suites " in *" delivery "*)
# shellcheck disable=SC2086
"$build/bin/frame_delivery_bench" $options > "$results/frame_delivery.json"
# The virtual camera serves frames as fast as they are asked for.
# shellcheck disable=SC2086
OPENCV_LOG_LEVEL=ERROR VELMORA_VCAM_FPS=0 LD_PRELOAD="$PWD/$build/lib/libvelmora_virtual_camera.so" \
  "$build/bin/grab_data_bench" $options > "$results/grab_data.json"

python3 bench/results_table.py "$results/frame_delivery.json" "$results/grab_data.json" \
  "tools/bench.sh" > bench/RESULTS.md
echo "wrote bench/RESULTS.md"
;; esac

case " $suites " in *" yuv "*)
# shellcheck disable=SC2086
"$build/bin/yuv_bench" $options > "$results/yuv.json"
python3 bench/yuv_table.py "$results/yuv.json" "tools/bench.sh yuv" > bench/YUV.md
echo "wrote bench/YUV.md"
;; esac
