// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Registration of the frame benchmarks that run in one process (see main.cpp).
#ifndef VELMORA_BENCH_FRAME_BENCHMARKS_H_
#define VELMORA_BENCH_FRAME_BENCHMARKS_H_

namespace velmora::bench {

void registerTransferBenchmarks();
void registerPassBenchmarks();

}  // namespace velmora::bench

#endif  // VELMORA_BENCH_FRAME_BENCHMARKS_H_
