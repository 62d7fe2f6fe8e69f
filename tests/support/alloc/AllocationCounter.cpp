// The replacement pairs malloc with free throughout; optimised builds inline
// it and would warn about a mismatch that is not there.
#include "tests/support/alloc/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<int> g_counters{0};  // live counters
// One total for the whole process: each new counter sets it back to zero, for counters already
// alive too.
std::atomic<int> g_allocations{0};

void* Allocate(std::size_t n) {
    // Counted before malloc runs, so a request that fails counts as well.
    if (g_counters > 0) ++g_allocations;
    // malloc(0) may return null, which operator new would take for a lack of memory, so an empty
    // request asks for one byte.
    return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (g_counters > 0) ++g_allocations;
    std::size_t align = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // alignment 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}

}  // namespace

namespace test {

AllocationCounter::AllocationCounter() {
    // Cleared before the counter goes live, so allocations made from then on are not wiped out.
    g_allocations = 0;
    ++g_counters;
}

AllocationCounter::~AllocationCounter() { --g_counters; }

int AllocationCounter::count() const { return g_allocations.load(); }

}  // namespace test

// Every form, so the runtime's own forms never meet ours.
void* operator new(std::size_t n) {
    // The throwing forms must not return null, so a failed allocation becomes bad_alloc; the
    // nothrow forms below hand the null to the caller.
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
// free takes memory from malloc and aligned_alloc alike, so the delete forms can ignore the size
// and alignment they are given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
