#pragma once

// Counts the heap allocations that the calling thread makes while a piece of code runs.
// Qt's and Mesa's worker threads allocate as they please; only what the measured thread asks
// for while counting is counted.
//
// This header replaces the global operator new and delete: include it in exactly one
// translation unit of a test executable.

#include <cstdlib>
#include <functional>
#include <new>

namespace allocation_counter {
inline thread_local bool CountingAllocations = false;
inline thread_local long Allocations = 0;

inline void* CountedAllocation(std::size_t size) noexcept
{
    if (CountingAllocations)
        ++Allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace allocation_counter

// Every plain form is replaced, so that whatever a library allocates with one form and frees
// with another stays with malloc and free.
void* operator new(std::size_t size)
{
    if (void* block = allocation_counter::CountedAllocation(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* block = allocation_counter::CountedAllocation(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocation_counter::CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocation_counter::CountedAllocation(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The number of allocations that draw makes on this thread.
inline long AllocationsDuring(const std::function<void()>& draw)
{
    allocation_counter::Allocations = 0;
    allocation_counter::CountingAllocations = true;
    draw();
    allocation_counter::CountingAllocations = false;
    return allocation_counter::Allocations;
}
