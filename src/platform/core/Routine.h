#pragma once

#include <exception>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace gp::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace gp::coro
#else
// The browser build's C++ library (libc++ 13) has the coroutine types only as experimental.
#include <experimental/coroutine>
namespace gp::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace gp::coro
#endif

namespace gp {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
};

/// A timed routine: a C++20 coroutine that waits between its steps. Created suspended; it runs
/// only once a component starts it, and it belongs to that component's scene object.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    /// Gives up ownership of the coroutine frame to the runner.
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    void Reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = wait; }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits for the given seconds of scaled game time (stands still while the time scale is 0).
inline detail::WaitAwaiter WaitSeconds(double seconds) {
    return {{RoutineWait::Kind::ScaledSeconds, seconds}};
}
/// Waits for the given seconds of real time (runs on while the game is paused).
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
    return {{RoutineWait::Kind::RealSeconds, seconds}};
}
/// Waits until the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0.0}};
}

} // namespace gp
