#pragma once
// Routines: C++20 coroutines the engine resumes after their waits.
//
//   Routine Blink() {
//       while (true) { co_await Wait(0.5f); lamp->SetActive(!lamp->activeSelf()); }
//   }
//   StartCoroutine(Blink(), "Blink");
//
// A routine runs synchronously until its first wait. Waits: Wait(game seconds),
// WaitRealtime(real seconds), NextFrame(), NextFixedStep(), EndOfFrame(), Until(predicate),
// another routine (co_await StartCoroutine(...) or co_await SubRoutine()), an AsyncOperation.
//
// Where each resumes: NextFrame() (and a wait of 0 seconds) in the routine pass of the next
// frame, also when it was filed from inside this frame's updates; timed waits in the first
// frame's routine pass at or after their time (exact counts: a wait of d started at s ends on
// the first frame whose time is at least s + d, see time.h); NextFixedStep() after the next fixed
// step's FixedUpdate and physics; EndOfFrame() after this frame's LateUpdate and drawing; Until()
// in every frame's routine pass, this one included. A routine waiting on another goes on in the
// frame the other ends; when the other is stopped or fails instead, in the next frame's pass.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/time.h"

namespace convoy {

class AsyncOperation;
class Scheduler;

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
    // True while the routine has neither finished nor been stopped.
    bool running() const;
};

enum class WaitKind : uint8_t {
    None,
    Seconds,
    Realtime,
    NextFrame,
    FixedStep,
    EndOfFrame,
    Until,
    Routine,
    Async
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    Ticks span;  // Seconds and Realtime waits
    std::function<bool()> predicate;
    RoutineHandle routine;
    std::shared_ptr<AsyncOperation> async;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        RoutineHandle self;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

    // co_await SubRoutine(): runs it as a routine of the same owner and waits for its end.
    struct Awaiter {
        Handle sub;
        RoutineHandle started;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release(), {}}; }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// The awaitable waits. Each files a request with the suspending routine.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

// A span of no time (or less) is a wait for the next frame.
inline WaitAwaiter Wait(Ticks span) {
    return {{WaitKind::Seconds, span, {}, {}, {}}};
}
inline WaitAwaiter Wait(double seconds) {
    return Wait(Ticks::Seconds(seconds));
}
inline WaitAwaiter WaitRealtime(Ticks span) {
    return {{WaitKind::Realtime, span, {}, {}, {}}};
}
inline WaitAwaiter WaitRealtime(double seconds) {
    return WaitRealtime(Ticks::Seconds(seconds));
}
inline WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame, {}, {}, {}, {}}};
}
inline WaitAwaiter NextFixedStep() {
    return {{WaitKind::FixedStep, {}, {}, {}, {}}};
}
inline WaitAwaiter EndOfFrame() {
    return {{WaitKind::EndOfFrame, {}, {}, {}, {}}};
}
inline WaitAwaiter Until(std::function<bool()> predicate) {
    return {{WaitKind::Until, {}, std::move(predicate), {}, {}}};
}
// Waits while the predicate holds.
inline WaitAwaiter While(std::function<bool()> predicate) {
    return Until([p = std::move(predicate)] { return !p(); });
}
inline WaitAwaiter operator co_await(RoutineHandle h) {
    return {{WaitKind::Routine, {}, {}, h, {}}};
}
WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> op);

}  // namespace convoy
