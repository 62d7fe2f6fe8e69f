// Counts heap allocations made through operator new while a counter is
// alive. Linking AllocationCounter.cpp replaces the global operator new and
// delete for the whole executable, so only a test executable of its own
// links it (see tests/CMakeLists.txt: test folders named alloc/).
#pragma once

namespace test {

class AllocationCounter {
public:
    AllocationCounter();  // starts counting from zero
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since construction (any thread).
    int count() const;
};

}  // namespace test
