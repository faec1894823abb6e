#pragma once
// Shared asynchronous primitives. Everything runs on the interface thread.
//
// Coroutine rules of this code base:
// - never write a coroutine as a capturing lambda (the captures die at the first suspension);
//   use a member or free coroutine with its parameters taken by value;
// - after every co_await in a QObject method, check a QPointer to `this` before touching it:
//       QPointer<Self> alive(this); co_await work(); if (!alive) co_return;

#include <QDebug>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <qcoro/qcorotask.h>

namespace qv {

// Words an escaped exception for a diagnostic line.
QString describeException(std::exception_ptr error);

// Prints one diagnostic line on the debug console.
void diagnostic(const QString &line);

namespace detail {

// A one-shot event that coroutines can await. Waiters resume in order when it fires.
class Latch {
public:
    bool isSet() const { return m_set; }
    void set()
    {
        if (m_set)
            return;
        m_set = true;
        auto waiters = std::move(m_waiters);
        for (auto h : waiters)
            h.resume();
    }
    auto operator co_await()
    {
        struct Awaiter {
            Latch &latch;
            bool await_ready() const noexcept { return latch.m_set; }
            void await_suspend(std::coroutine_handle<> h) { latch.m_waiters.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool m_set = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

template<typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// The result of one run: a value or an exception, plus a latch to wait for it.
template<typename T>
struct Outcome {
    Latch done;
    std::optional<Stored<T>> value;
    std::exception_ptr error;

    T get()
    {
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return *value;
    }
};

template<typename T>
QCoro::Task<void> driveInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->value.emplace();
        } else {
            out->value.emplace(co_await task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done.set();
}

template<typename T>
QCoro::Task<T> awaitOutcome(std::shared_ptr<Outcome<T>> out)
{
    co_await out->done;
    co_return out->get();
}

}  // namespace detail

// Single flight: while one run is going, every caller awaits that same run; its value or
// exception reaches all of them. The next call after it ends starts a new run.
template<typename T>
class SharedTask {
public:
    using Factory = std::function<QCoro::Task<T>()>;

    bool running() const { return m_state->current != nullptr; }

    QCoro::Task<T> run(Factory start)
    {
        auto state = m_state;
        std::shared_ptr<detail::Outcome<T>> out = state->current;
        if (!out) {
            out = std::make_shared<detail::Outcome<T>>();
            state->current = out;
            clearWhenDone(state, out);
            // The run may finish right here (and clear `current`); `out` keeps its outcome.
            detail::driveInto<T>(start(), out);
        }
        return detail::awaitOutcome<T>(out);
    }

    // Forget the running flight: later callers start a new one (the old one still finishes
    // for those already waiting).
    void detach() { m_state->current.reset(); }

private:
    struct State {
        std::shared_ptr<detail::Outcome<T>> current;
    };

    static QCoro::Task<void> clearWhenDone(std::shared_ptr<State> state, std::shared_ptr<detail::Outcome<T>> out)
    {
        co_await out->done;
        if (state->current == out)
            state->current.reset();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

namespace detail {
template<typename T>
QCoro::Task<void> forward(std::shared_ptr<Outcome<T>> out, std::shared_ptr<Latch> either)
{
    co_await out->done;
    either->set();
}
}  // namespace detail

// Stops waiting after `timeout` without cancelling the work, which goes on by itself.
// Gives nullopt on time-out; the work's exception when it failed in time.
template<typename T>
QCoro::Task<std::optional<detail::Stored<T>>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds timeout)
{
    auto out = std::make_shared<detail::Outcome<T>>();
    detail::driveInto<T>(std::move(task), out);
    if (!out->done.isSet()) {
        auto timedOut = std::make_shared<detail::Latch>();
        auto either = std::make_shared<detail::Latch>();
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [timedOut, either] {
            timedOut->set();
            either->set();
        });
        timer.start(timeout);
        detail::forward<T>(out, either);
        co_await *either;
        if (!out->done.isSet())
            co_return std::nullopt;
    }
    if (out->error)
        std::rethrow_exception(out->error);
    co_return std::move(out->value);
}

// Only the newest answer is applied: take a ticket before the request, check it after.
class RequestGeneration {
public:
    quint64 next() { return ++m_current; }
    bool isCurrent(quint64 ticket) const { return ticket == m_current; }
    void invalidate() { ++m_current; }

private:
    quint64 m_current = 0;
};

namespace detail {
template<typename T>
QCoro::Task<void> guarded(QCoro::Task<T> task, QString what)
{
    try {
        co_await task;
    } catch (...) {
        diagnostic(what + QStringLiteral(": ") + describeException(std::current_exception()));
    }
}
}  // namespace detail

// Starts a task nobody awaits; an exception that escapes it is logged, never lost silently.
template<typename T>
void fireAndForget(QCoro::Task<T> task, const QString &what)
{
    detail::guarded<T>(std::move(task), what);
}

// Suspends for `ms` milliseconds on the event loop.
QCoro::Task<void> sleepMs(int ms);

}  // namespace qv
