// Routines: resumable behaviour code on C++20 coroutines.
//
//   engine::Routine Blink() {
//       while (true) { Toggle(); co_await engine::Seconds(0.5f); }
//   }
//   StartRoutine(Blink());
//
// The body runs at once up to its first wait. Waits other than FixedStep and
// EndOfFrame resume in a later frame at the earliest; a wait of 0 or less
// still yields one frame. A routine ends for good when its host is destroyed
// or its object deactivated; disabling the host does not stop it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

enum class WaitKind : uint8_t {
    None,        // running or finished
    NextFrames,  // routine phase of frame >= value
    Seconds,     // scaled time >= value, in a later frame
    RealSeconds, // real time >= value, in a later frame
    FixedStep,   // after the next fixed step's contact calls
    EndOfFrame,  // this frame's end-of-frame phase
    Until,       // predicate true, checked from the next frame
    Routine,     // another routine ended
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double value = 0.0;
    int64_t frame = 0;  // frame the wait began in
    uint64_t routineId = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // `co_await Child()`: starts the child on the same host and resumes when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    // Waits for the routine to end (`co_await handle`).
    struct Awaiter {
        uint64_t id;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{id}; }
};

namespace detail {
// Stores a wait on the suspended routine; the scheduler stamps frame and clocks.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds (stands still at time scale 0).
detail::WaitAwaiter Seconds(double seconds);
// Real seconds, whatever the time scale.
detail::WaitAwaiter RealSeconds(double seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter Frames(int n);
detail::WaitAwaiter FixedStep();
detail::WaitAwaiter EndOfFrame();
// Resumes once `pred` is true, checked each frame from the next one.
detail::WaitAwaiter Until(std::function<bool()> pred);
detail::WaitAwaiter While(std::function<bool()> pred);
// Resumes in the routine phase after the operation is done.
detail::WaitAwaiter Wait(const std::shared_ptr<AsyncOperation>& op);

}  // namespace engine
