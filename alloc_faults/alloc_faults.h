// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// Allocation failures on demand, for tests and the fuzzer only: the n-th
// allocation made on the armed thread, inside code marked as counted, fails
// as it would when memory runs out (a null from the C allocators, ENOMEM
// from posix_memalign, std::bad_alloc or a null from operator new), and the
// allocations made are counted.  Linking velmora_alloc_faults into an
// executable replaces the process's allocation functions (see
// interposer.cpp); the shipped library never links it.
#ifndef VELMORA_ALLOC_FAULTS_ALLOC_FAULTS_H_
#define VELMORA_ALLOC_FAULTS_ALLOC_FAULTS_H_

#include <cstdint>

namespace velmora::alloc_faults {

// Starts counting this thread's allocations from zero; the `failAt`-th fails
// (1 the first) and those after it succeed again.  0 fails none.
void arm(uint64_t failAt);
// Stops counting; returns how many allocations were made since arm(), the
// failed one included.
uint64_t disarm();
// Whether the allocation chosen at arm() has failed.
bool failed();

// Only allocations between enterCounted() and leaveCounted() count, so that
// the host's own bookkeeping around an extension call is never failed.  The
// two nest and are meant as the host's extension-code hooks.
void enterCounted();
void leaveCounted();

}  // namespace velmora::alloc_faults

#endif  // VELMORA_ALLOC_FAULTS_ALLOC_FAULTS_H_
