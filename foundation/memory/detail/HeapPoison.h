// Manual poisoning of heap memory for the sanitizer build.
//
// Every heap lives inside the console arenas, which the sanitizer sees as one
// plain mapping. The heaps therefore poison free chunks and chunk headers
// themselves, so that an overflow from one block into the next is reported.
// Code that reads or writes the heap's own words must not be instrumented: it
// carries TENURA_HEAP_NO_ASAN. Without the sanitizer every macro is empty.
#pragma once

#if defined(TENURA_ASAN) && TENURA_ASAN
#include <sanitizer/asan_interface.h>

#define TENURA_HEAP_NO_ASAN __attribute__((no_sanitize("address")))
#define TENURA_HEAP_POISON(p, n) __asan_poison_memory_region((p), (n))
#define TENURA_HEAP_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define TENURA_HEAP_NO_ASAN
#define TENURA_HEAP_POISON(p, n) static_cast<void>(0)
#define TENURA_HEAP_UNPOISON(p, n) static_cast<void>(0)
#endif
