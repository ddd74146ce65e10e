#pragma once
// How the program's allocations are served. The scan's threads take their
// buffers and record chunks as they go; by default each thread has a heap of
// its own that grows and shrinks page by page, and large blocks are mapped
// and unmapped one by one, each a change of the address space that every
// other thread's page faults wait for. One heap, grown in large steps, that
// keeps what is freed for the next allocation, makes few such changes. The
// memory the program holds at its peak is the same.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline void useFewAddressSpaceChanges() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}
