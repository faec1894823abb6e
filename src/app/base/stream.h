#pragma once
// A cold stream of values: nothing happens until someone listens; each listener gets its
// own run, which ends when the returned Subscription is cancelled or destroyed.

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qv {

// Move-only handle; destroying it cancels.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription &&o) noexcept : m_cancel(std::exchange(o.m_cancel, {})) {}
    Subscription &operator=(Subscription &&o) noexcept
    {
        if (this != &o) {
            cancel();
            m_cancel = std::exchange(o.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto c = std::exchange(m_cancel, {}))
            c();
    }
    bool active() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

template<typename T>
class Stream {
public:
    using OnData = std::function<void(T)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using Start = std::function<Subscription(OnData, OnError)>;

    Stream() = default;
    explicit Stream(Start start) : m_start(std::move(start)) {}

    // Values and the error arrive on the interface thread, never inside listen() itself.
    Subscription listen(OnData onData, OnError onError = {}) const
    {
        if (!m_start)
            return {};
        return m_start(std::move(onData), onError ? std::move(onError) : OnError([](std::exception_ptr) {}));
    }

    bool valid() const { return bool(m_start); }

private:
    Start m_start;
};

}  // namespace qv
