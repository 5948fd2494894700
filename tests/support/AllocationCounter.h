#pragma once
#include <cstddef>

// Counts the heap allocations the current thread makes through operator new
// while an instance lives. Linking it replaces the global operator new and
// delete of the test binary with plain malloc and free (the sanitizers still
// see every block).
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;
};
