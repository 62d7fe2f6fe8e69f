// Frame and fixed-step bookkeeping behind every down/up edge the input layer
// reports (keys, mouse buttons, virtual buttons).
//
// An edge reads true outside fixed steps for the rest of the frame it happened
// in, and inside fixed steps only in the first fixed step that begins after it
// happened. That step may belong to the same frame (edges made in the input
// phase) or a later one (the frame ran no fixed step, or the edge was made
// after its fixed steps), so a fixed-step reader sees each edge exactly once.
// An edge made inside a fixed step goes to the next fixed step: readers that
// ran earlier in the current step would otherwise miss it.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

struct EdgeStamp {
    int frame = std::numeric_limits<int>::min();
    uint64_t fixedStep = std::numeric_limits<uint64_t>::max();
};

class EdgeClock {
public:
    void BeginFrame(int frame) { frame_ = frame; }
    void BeginFixedStep() {
        current_ = next_++;
        inFixed_ = true;
    }
    void EndFixedStep() { inFixed_ = false; }

    int frame() const { return frame_; }
    bool inFixedStep() const { return inFixed_; }

    // The stamp of an edge happening now.
    EdgeStamp Now() const { return {frame_, next_}; }
    // Whether an edge with this stamp reads true now.
    bool Reads(const EdgeStamp& s) const { return inFixed_ ? s.fixedStep == current_ : s.frame == frame_; }

private:
    int frame_ = 0;
    uint64_t next_ = 0;     // index the next fixed step will get
    uint64_t current_ = 0;  // index of the fixed step running (valid while inFixed_)
    bool inFixed_ = false;
};

}  // namespace engine
