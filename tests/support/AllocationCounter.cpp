/*
 * Replaces the program's global new and delete so that a test can count the allocations made while
 * an AllocationCounter lives. Every form of new goes through one of two helpers, which add to the
 * count while the depth kept by the counters is above zero. Both variables belong to the thread,
 * so only allocations of the counter's own thread are seen, and a counter must be destroyed on the
 * thread that made it.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int g_counting = 0;
thread_local size_t g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting > 0) ++g_allocations;
    // malloc may return null for zero bytes, but new must return a real block, so one byte is
    // asked for.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting > 0) ++g_allocations;
    const std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    // With an alignment of 64, 10 bytes become 64; 0 stays 0 and is raised to 64.
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

// Out of memory in a test: stop there rather than throw.
void* OrAbort(void* block) {
    if (!block) std::abort();
    return block;
}

}  // namespace

AllocationCounter::AllocationCounter() {
    ++g_counting;
    // The depth nests but the count does not: each new counter starts it again from zero.
    g_allocations = 0;
}

AllocationCounter::~AllocationCounter() { --g_counting; }

size_t AllocationCounter::Count() const { return g_allocations; }

void* operator new(std::size_t size) { return OrAbort(Allocate(size)); }
void* operator new[](std::size_t size) { return OrAbort(Allocate(size)); }
// The nothrow forms hand null back to the caller instead of aborting.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrAbort(AllocateAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return OrAbort(AllocateAligned(size, align)); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
// free releases blocks from both malloc and aligned_alloc, so every form of delete can ignore size
// and alignment.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
