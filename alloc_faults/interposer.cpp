// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The process's allocation functions, replaced so that a test can make one
// of them fail.  Every definition here decides whether this allocation is
// the one to fail and otherwise hands it to the allocator that would have
// served it: glibc's, or the sanitizer's in instrumented builds.
//
// These definitions must come first in the process's symbol lookup, so they
// are linked into the executable itself (exported through exports.list),
// never preloaded:
//   - a plain build: the executable precedes every library, glibc included;
//     the next allocator is found with dlsym(RTLD_NEXT).
//   - GCC's ASan: its runtime is a shared library that must be the first
//     library loaded, so a preloaded or linked library could only come after
//     it and would never be called.  The executable still comes before it.
//   - clang's ASan as libFuzzer builds it: the runtime is linked statically
//     into the executable, its allocation functions as weak symbols, which
//     the strong ones here replace at link time.  RTLD_NEXT cannot reach a
//     function of the executable itself, so the sanitizer's allocator is
//     called by the names it also defines for its interceptors
//     (__interceptor_malloc, ...), which GCC's runtime exports too.
// operator new and delete are built on the same C allocator, so under a
// sanitizer every block counts as a malloc block: its check that new pairs
// with delete and malloc with free is lost in the executables that link this.
#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "alloc_faults/alloc_faults.h"

extern "C" {
// Defined only by a sanitizer runtime; null otherwise.
void* __interceptor_malloc(size_t) __attribute__((weak));
void* __interceptor_calloc(size_t, size_t) __attribute__((weak));
void* __interceptor_realloc(void*, size_t) __attribute__((weak));
void __interceptor_free(void*) __attribute__((weak));
int __interceptor_posix_memalign(void**, size_t, size_t) __attribute__((weak));
void* __interceptor_aligned_alloc(size_t, size_t) __attribute__((weak));
void* __interceptor_memalign(size_t, size_t) __attribute__((weak));
}

namespace {

struct NextAllocator {
  void* (*malloc)(size_t);
  void* (*calloc)(size_t, size_t);
  void* (*realloc)(void*, size_t);
  void (*free)(void*);
  int (*posixMemalign)(void**, size_t, size_t);
  void* (*alignedAlloc)(size_t, size_t);
  void* (*memalign)(size_t, size_t);
};

template <typename Fn>
Fn nextNamed(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

NextAllocator lookUpNext() {
  if (__interceptor_malloc != nullptr) {
    return {__interceptor_malloc,  __interceptor_calloc,         __interceptor_realloc,
            __interceptor_free,    __interceptor_posix_memalign, __interceptor_aligned_alloc,
            __interceptor_memalign};
  }
  return {nextNamed<void* (*)(size_t)>("malloc"),
          nextNamed<void* (*)(size_t, size_t)>("calloc"),
          nextNamed<void* (*)(void*, size_t)>("realloc"),
          nextNamed<void (*)(void*)>("free"),
          nextNamed<int (*)(void**, size_t, size_t)>("posix_memalign"),
          nextNamed<void* (*)(size_t, size_t)>("aligned_alloc"),
          nextNamed<void* (*)(size_t, size_t)>("memalign")};
}

// dlsym itself may allocate (glibc's calloc for its error state) while the
// next allocator is being looked up; those few early blocks come from here
// and are never freed.
alignas(std::max_align_t) unsigned char bootstrapArena[8192];
std::atomic<size_t> bootstrapUsed{0};

void* bootstrapAllocate(size_t size) {
  const size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  const size_t offset = bootstrapUsed.fetch_add(rounded);
  return offset + rounded <= sizeof bootstrapArena ? bootstrapArena + offset : nullptr;
}

bool fromBootstrap(const void* p) {
  const auto* byte = static_cast<const unsigned char*>(p);
  return byte >= bootstrapArena && byte < bootstrapArena + sizeof bootstrapArena;
}

NextAllocator nextAllocator;
// 0 not looked up, 1 being looked up, 2 ready.
std::atomic<int> nextState{0};
__attribute__((tls_model("initial-exec"))) thread_local bool lookingUpHere = false;

// The next allocator, or null while this thread is inside the look-up.
const NextAllocator* next() {
  if (nextState.load(std::memory_order_acquire) == 2) return &nextAllocator;
  if (lookingUpHere) return nullptr;
  int expected = 0;
  if (nextState.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    lookingUpHere = true;
    nextAllocator = lookUpNext();
    lookingUpHere = false;
    nextState.store(2, std::memory_order_release);
  }
  while (nextState.load(std::memory_order_acquire) != 2) {
  }
  return &nextAllocator;
}

// The arming state is per thread and lives in static TLS (the executable's
// own), so reading it never allocates.
struct Arming {
  bool armed = false;
  bool failed = false;
  int countedDepth = 0;
  uint64_t failAt = 0;
  uint64_t count = 0;
};
__attribute__((tls_model("initial-exec"))) thread_local Arming arming;

// Counts one allocation and says whether it is the one to fail.
bool failThisOne() {
  Arming& a = arming;
  if (!a.armed || a.countedDepth <= 0) return false;
  ++a.count;
  if (a.count != a.failAt) return false;
  a.failed = true;
  return true;
}

void* allocate(size_t size) {
  const NextAllocator* n = next();
  return n != nullptr ? n->malloc(size) : bootstrapAllocate(size);
}

void* allocateAligned(size_t alignment, size_t size) {
  void* p = nullptr;
  const size_t atLeast = alignment < sizeof(void*) ? sizeof(void*) : alignment;
  return next()->posixMemalign(&p, atLeast, size) == 0 ? p : nullptr;
}

void release(void* p) {
  if (p == nullptr || fromBootstrap(p)) return;
  next()->free(p);
}

// operator new's contract: retry through the new handler, throw without one.
void* allocateForNew(size_t size, size_t alignment) {
  if (size == 0) size = 1;
  for (;;) {
    void* p = alignment == 0 ? allocate(size) : allocateAligned(alignment, size);
    if (p != nullptr) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* newOrThrow(size_t size, size_t alignment) {
  if (failThisOne()) throw std::bad_alloc();
  return allocateForNew(size, alignment);
}

void* newOrNull(size_t size, size_t alignment) noexcept {
  if (failThisOne()) return nullptr;
  try {
    return allocateForNew(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace velmora::alloc_faults {

void arm(uint64_t failAt) { arming = Arming{true, false, arming.countedDepth, failAt, 0}; }

uint64_t disarm() {
  arming.armed = false;
  return arming.count;
}

bool failed() { return arming.failed; }

void enterCounted() { ++arming.countedDepth; }
void leaveCounted() { --arming.countedDepth; }

}  // namespace velmora::alloc_faults

extern "C" {

void* malloc(size_t size) {
  if (failThisOne()) return nullptr;
  return allocate(size);
}

void* calloc(size_t count, size_t size) {
  const NextAllocator* n = next();
  if (n == nullptr) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    return bootstrapAllocate(bytes);  // the arena is zeroed
  }
  if (failThisOne()) return nullptr;
  return n->calloc(count, size);
}

void* realloc(void* p, size_t size) {
  if (p != nullptr && size == 0) {
    release(p);
    return nullptr;
  }
  if (failThisOne()) return nullptr;
  return next()->realloc(p, size);
}

void free(void* p) { release(p); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (failThisOne()) return ENOMEM;
  return next()->posixMemalign(out, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  if (failThisOne()) return nullptr;
  return next()->alignedAlloc(alignment, size);
}

void* memalign(size_t alignment, size_t size) {
  if (failThisOne()) return nullptr;
  return next()->memalign(alignment, size);
}

}  // extern "C"

void* operator new(size_t size) { return newOrThrow(size, 0); }
void* operator new[](size_t size) { return newOrThrow(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return newOrNull(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return newOrNull(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) {
  return newOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return newOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return newOrNull(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return newOrNull(size, static_cast<size_t>(alignment));
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
