#pragma once
// The state container: named data sources, their instances, and who watches them.
//
// Kinds:  Provider<T>            a plain value built from other sources
//         FutureProvider<T>      an async value (loading / value / error) from a coroutine
//         StreamProvider<T>      an async value fed by a Stream<T>
//         NotifierProvider<N>    a state holder N (derived from Notifier<S>)
// Each has a Family form keyed by a value-compared argument: `ordersProvider(key)`.
//
// Screens and services hold Subscriptions from Container::listen; an auto-dispose instance
// goes when its last watcher goes (at the end of the current event-loop turn), and the next
// watch builds it afresh. Sources depend on each other through Ref::watch / Ref::future:
// a change of a dependency rebuilds the dependent, once, after every source it reads that
// changed with it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "base/stream.h"

namespace qv::state {

class Container;
class ElementBase;
class Ref;

// ---------------------------------------------------------------------------------------------
// Async values

template<typename T>
class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T v)
    {
        AsyncValue a;
        a.m_loading = false;
        a.m_value = std::move(v);
        return a;
    }
    static AsyncValue failure(std::exception_ptr e)
    {
        AsyncValue a;
        a.m_loading = false;
        a.m_error = std::move(e);
        return a;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return bool(m_error); }
    const T &value() const { return *m_value; }
    const T *valuePtr() const { return m_value ? &*m_value : nullptr; }
    std::exception_ptr error() const { return m_error; }
    // Settled: the newest build finished (with a value or an error).
    bool isSettled() const { return !m_loading; }

    // A reload keeps what was shown until the new answer: value or error, now loading.
    AsyncValue reloading() const
    {
        AsyncValue a = *this;
        a.m_loading = true;
        return a;
    }
    AsyncValue withValue(T v) const
    {
        AsyncValue a = data(std::move(v));
        return a;
    }
    AsyncValue withError(std::exception_ptr e, bool stillLoading) const
    {
        AsyncValue a = *this;
        a.m_error = std::move(e);
        a.m_loading = stillLoading;
        if (!stillLoading)
            a.m_value.reset();
        return a;
    }

private:
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

// A failure passed on from a source this one depends on; never retried.
class DependencyError : public std::exception {
public:
    explicit DependencyError(std::exception_ptr inner) : m_inner(std::move(inner)) {}
    std::exception_ptr inner() const { return m_inner; }
    const char *what() const noexcept override { return "dependency failed"; }

private:
    std::exception_ptr m_inner;
};

// Thrown into a build that outlived its instance (rebuilt or disposed meanwhile).
class StaleBuild : public std::exception {
public:
    const char *what() const noexcept override { return "stale build"; }
};

struct RetryPolicy {
    bool enabled = true;
    int maxRetries = 10;
    int firstDelayMs = 200;
    int maxDelayMs = 6400;
    double timeScale = 1.0;  // tests shrink real waits; the schedule itself stays the same

    // Wait before retry number `attempt` (1-based): 200, 400, ... capped at 6400.
    int delayFor(int attempt) const
    {
        qint64 d = firstDelayMs;
        for (int i = 1; i < attempt && d < maxDelayMs; ++i)
            d *= 2;
        return int(std::min<qint64>(d, maxDelayMs));
    }
    // Whether a failure may be retried: not a format error, a programming error or a
    // failure passed on from a dependency.
    static bool retryable(std::exception_ptr error);
};

// ---------------------------------------------------------------------------------------------
// Provider definitions

class ArgBase {
public:
    virtual ~ArgBase() = default;
    virtual bool equals(const ArgBase &other) const = 0;
};

template<typename A>
class ArgBox final : public ArgBase {
public:
    explicit ArgBox(A v) : value(std::move(v)) {}
    bool equals(const ArgBase &other) const override
    {
        auto *o = dynamic_cast<const ArgBox<A> *>(&other);
        return o && o->value == value;
    }
    A value;
};

class ProviderBase {
public:
    ProviderBase(QString name, bool autoDispose) : m_name(std::move(name)), m_autoDispose(autoDispose) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    const QString &name() const { return m_name; }
    bool autoDispose() const { return m_autoDispose; }
    virtual std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const = 0;

private:
    QString m_name;
    bool m_autoDispose;
};

struct ValueTag {};
struct AsyncTag {};
template<typename N>
struct NotifierTag {};

// What the container functions take: a definition and, for families, the argument.
template<typename Tag, typename T>
struct Key {
    const ProviderBase *def = nullptr;
    std::shared_ptr<const ArgBase> arg;
};

// A plain (non-family) source definition: `c.read(sessionProvider)` works without naming a Key.
template<typename P>
concept PlainSource = requires(const P &p)
{
    p.key();
};

// ---------------------------------------------------------------------------------------------
// Ref: the handle a build gets. Cheap to copy; coroutines take it by value.

class Ref {
public:
    Ref() = default;
    Ref(std::weak_ptr<ElementBase> element, quint64 generation) : m_element(std::move(element)), m_generation(generation) {}

    Container &container() const;
    // False once the instance was rebuilt or disposed: the build's answer will be dropped.
    bool alive() const;

    template<typename T>
    const T &watch(Key<ValueTag, T> key) const;
    template<typename T>
    AsyncValue<T> watch(Key<AsyncTag, T> key) const;
    template<typename N, typename S>
    const S &watch(Key<NotifierTag<N>, S> key) const;

    // Awaits the dependency's next settled value (a failure throws DependencyError) and
    // rebuilds this instance when it later settles anew.
    template<typename T>
    QCoro::Task<T> future(Key<AsyncTag, T> key) const;

    template<typename N, typename S>
    N &notifier(Key<NotifierTag<N>, S> key) const;

    template<typename T>
    const T &read(Key<ValueTag, T> key) const;

    template<PlainSource P>
    decltype(auto) watch(const P &p) const
    {
        return watch(p.key());
    }
    template<PlainSource P>
    auto future(const P &p) const
    {
        return future(p.key());
    }
    template<PlainSource P>
    decltype(auto) notifier(const P &p) const
    {
        return notifier(p.key());
    }
    template<PlainSource P>
    decltype(auto) read(const P &p) const
    {
        return read(p.key());
    }

    void onDispose(std::function<void()> f) const;

private:
    ElementBase &self() const;
    template<typename T>
    static QCoro::Task<T> settled(Ref ref, std::weak_ptr<ElementBase> weak);
    std::weak_ptr<ElementBase> m_element;
    quint64 m_generation = 0;
};

// ---------------------------------------------------------------------------------------------
// Elements (instances)

class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    ElementBase(Container &c, const ProviderBase *def, std::shared_ptr<const ArgBase> arg)
        : m_container(c), m_def(def), m_arg(std::move(arg))
    {}
    virtual ~ElementBase();

    Container &container() const { return m_container; }
    const ProviderBase *def() const { return m_def; }
    const std::shared_ptr<const ArgBase> &arg() const { return m_arg; }
    quint64 generation() const { return m_generation; }
    bool disposed() const { return m_disposed; }
    int listenerCount() const { return int(m_listeners.size()); }
    int buildCount() const { return m_builds; }
    // 0 without dependencies, else one more than the highest of them.
    int height() const { return m_height; }

    // `settledOnly` listeners hear only settled changes of async values.
    int addListener(std::function<void()> f, bool settledOnly = false);
    void removeListener(int id);
    void addDependency(ElementBase &dep, bool settledOnly);
    void addDisposer(std::function<void()> f) { m_disposers.push_back(std::move(f)); }

    void ensureBuilt()
    {
        if (!m_built)
            rebuild();
    }
    void rebuild();
    void invalidate();  // resets the retry count too
    void dispose();

protected:
    virtual void runBuild(Ref ref) = 0;
    void notify(bool settled);
    void cleanup();

    int m_retries = 0;
    std::unique_ptr<QTimer> m_retryTimer;
    void handleFailure(quint64 generation, std::exception_ptr error, std::function<void(std::exception_ptr, bool)> setError);

private:
    struct Listener {
        int id;
        std::function<void()> f;
        bool settledOnly;
    };
    Container &m_container;
    const ProviderBase *m_def;
    std::shared_ptr<const ArgBase> m_arg;
    std::vector<Listener> m_listeners;
    std::vector<std::pair<std::weak_ptr<ElementBase>, int>> m_dependencies;
    std::vector<std::function<void()>> m_disposers;
    quint64 m_generation = 0;
    int m_nextListener = 1;
    int m_builds = 0;
    int m_height = 0;
    bool m_built = false;
    bool m_disposed = false;
    bool m_building = false;
    bool m_rebuildAgain = false;
};

template<typename T>
class ValueElement final : public ElementBase {
public:
    using Build = std::function<T(Ref)>;
    ValueElement(Container &c, const ProviderBase *d, std::shared_ptr<const ArgBase> a, Build b)
        : ElementBase(c, d, std::move(a)), m_build(std::move(b))
    {}
    const T &value()
    {
        ensureBuilt();
        return *m_value;
    }

protected:
    void runBuild(Ref ref) override
    {
        m_value.emplace(m_build(ref));
        notify(true);
    }

private:
    Build m_build;
    std::optional<T> m_value;
};

template<typename T>
class AsyncElement final : public ElementBase {
public:
    using FutureBuild = std::function<QCoro::Task<T>(Ref)>;
    using StreamBuild = std::function<Stream<T>(Ref)>;
    AsyncElement(Container &c, const ProviderBase *d, std::shared_ptr<const ArgBase> a, FutureBuild f, StreamBuild s)
        : ElementBase(c, d, std::move(a)), m_future(std::move(f)), m_stream(std::move(s))
    {}
    const AsyncValue<T> &state()
    {
        ensureBuilt();
        return m_state;
    }

protected:
    void runBuild(Ref ref) override
    {
        m_subscription.cancel();
        m_state = m_state.reloading();
        notify(false);
        const quint64 gen = generation();
        if (m_future) {
            QCoro::Task<T> task = [&]() -> QCoro::Task<T> {
                try {
                    return m_future(ref);
                } catch (...) {
                    return failed(std::current_exception());
                }
            }();
            drive(this->weak_from_this(), gen, std::move(task));
        } else {
            std::weak_ptr<ElementBase> weak = this->weak_from_this();
            try {
                Stream<T> stream = m_stream(ref);
                m_subscription = stream.listen(
                    [weak, gen](T v) {
                        if (auto self = std::static_pointer_cast<AsyncElement>(weak.lock()))
                            if (self->generation() == gen && !self->disposed())
                                self->setValue(std::move(v));
                    },
                    [weak, gen](std::exception_ptr e) {
                        if (auto self = std::static_pointer_cast<AsyncElement>(weak.lock()))
                            if (self->generation() == gen && !self->disposed())
                                self->fail(gen, e);
                    });
                addDisposer([this] { m_subscription.cancel(); });
            } catch (...) {
                fail(gen, std::current_exception());
            }
        }
    }

private:
    static QCoro::Task<T> failed(std::exception_ptr e)
    {
        co_await std::suspend_never{};
        std::rethrow_exception(e);
    }

    static QCoro::Task<void> drive(std::weak_ptr<ElementBase> weak, quint64 gen, QCoro::Task<T> task)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        auto self = std::static_pointer_cast<AsyncElement>(weak.lock());
        if (!self || self->disposed() || self->generation() != gen)
            co_return;
        if (error)
            self->fail(gen, error);
        else
            self->setValue(std::move(*value));
    }

    void setValue(T v)
    {
        m_retries = 0;
        m_state = m_state.withValue(std::move(v));
        notify(true);
    }

    void fail(quint64 gen, std::exception_ptr e)
    {
        handleFailure(gen, e, [this](std::exception_ptr err, bool retrying) {
            m_state = m_state.withError(err, retrying);
            notify(!retrying);
        });
    }

    FutureBuild m_future;
    StreamBuild m_stream;
    AsyncValue<T> m_state;
    Subscription m_subscription;
};

// A state holder. The container makes one per instance and calls build() on every
// (re)build; methods change the state with setState, which tells every watcher.
template<typename S>
class Notifier {
public:
    using State = S;
    virtual ~Notifier() = default;
    const S &state() const { return *m_state; }

protected:
    virtual S build(Ref ref) = 0;
    void setState(S s)
    {
        m_state = std::move(s);
        if (m_changed)
            m_changed();
    }
    Ref ref() const { return m_ref; }

private:
    template<typename N>
    friend class NotifierElement;
    std::optional<S> m_state;
    std::function<void()> m_changed;
    Ref m_ref;
};

template<typename N>
class NotifierElement final : public ElementBase {
public:
    using S = typename N::State;
    using Create = std::function<std::unique_ptr<N>(Ref)>;
    NotifierElement(Container &c, const ProviderBase *d, std::shared_ptr<const ArgBase> a, Create create)
        : ElementBase(c, d, std::move(a)), m_create(std::move(create))
    {}
    N &notifier()
    {
        ensureBuilt();
        return *m_notifier;
    }
    const S &state() { return notifier().state(); }

protected:
    void runBuild(Ref ref) override
    {
        if (!m_notifier) {
            m_notifier = m_create(ref);
            m_notifier->m_changed = [this] { notify(true); };
        }
        m_notifier->m_ref = ref;
        m_notifier->m_state = m_notifier->build(ref);
        notify(true);
    }

private:
    Create m_create;
    std::unique_ptr<N> m_notifier;
};

// ---------------------------------------------------------------------------------------------
// The container

class Container : public QObject {
    Q_OBJECT
public:
    explicit Container(QObject *parent = nullptr);
    ~Container() override;

    RetryPolicy &retryPolicy() { return m_retry; }

    template<typename T>
    const T &read(Key<ValueTag, T> key)
    {
        return element<ValueElement<T>>(key.def, key.arg)->value();
    }
    template<typename T>
    AsyncValue<T> read(Key<AsyncTag, T> key)
    {
        return element<AsyncElement<T>>(key.def, key.arg)->state();
    }
    template<typename N, typename S>
    N &notifier(Key<NotifierTag<N>, S> key)
    {
        return element<NotifierElement<N>>(key.def, key.arg)->notifier();
    }
    template<typename N, typename S>
    const S &read(Key<NotifierTag<N>, S> key)
    {
        return notifier(key).state();
    }

    template<PlainSource P>
    decltype(auto) read(const P &p)
    {
        return read(p.key());
    }
    template<PlainSource P>
    decltype(auto) notifier(const P &p)
    {
        return notifier(p.key());
    }
    template<PlainSource P>
    Subscription listen(const P &p, std::function<void()> onChange)
    {
        return listen(p.key(), std::move(onChange));
    }
    template<PlainSource P>
    void invalidate(const P &p)
    {
        invalidate(p.key());
    }

    // Keeps the instance alive and calls `onChange` after every change of it.
    template<typename Tag, typename T>
    Subscription listen(Key<Tag, T> key, std::function<void()> onChange)
    {
        auto el = findOrCreate(key.def, key.arg);
        const int id = el->addListener(std::move(onChange));
        el->ensureBuilt();
        std::weak_ptr<ElementBase> weak = el;
        return Subscription([weak, id] {
            if (auto e = weak.lock())
                e->removeListener(id);
        });
    }

    template<typename Tag, typename T>
    void invalidate(Key<Tag, T> key)
    {
        if (auto el = find(key.def, key.arg))
            el->invalidate();
    }
    // Every live instance of a family (or the one instance of a plain source).
    void invalidateAll(const ProviderBase &def);

    // Replaces a source's build for this container (composition root and tests).
    template<typename P, typename F>
    void overrideWith(const P &def, F build)
    {
        m_overrides[&def] = typename P::Build(std::move(build));
    }
    template<typename Build>
    const Build *overrideFor(const ProviderBase *def) const
    {
        auto it = m_overrides.find(def);
        return it == m_overrides.end() ? nullptr : std::any_cast<Build>(&it->second);
    }

    // Test hooks.
    bool isAlive(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg = {}) { return bool(find(def, arg)); }
    template<typename Tag, typename T>
    bool isAlive(Key<Tag, T> key)
    {
        return bool(find(key.def, key.arg));
    }
    int liveCount(const ProviderBase &def) const;

    // Internal, used by elements and Ref.
    std::shared_ptr<ElementBase> find(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg) const;
    std::shared_ptr<ElementBase> findOrCreate(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg);
    template<typename E>
    E *element(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg)
    {
        auto el = findOrCreate(def, arg);
        scheduleDisposalCheck(el);
        return static_cast<E *>(el.get());
    }
    void scheduleDisposalCheck(const std::shared_ptr<ElementBase> &el);
    void remove(ElementBase *el);
    // A dependency of `el`'s build `generation` changed: `el` is rebuilt by rebuildScheduled.
    void scheduleRebuild(const std::shared_ptr<ElementBase> &el, quint64 generation);
    // Rebuilds what changes made stale, lowest in the graph first, so that an instance reached
    // through two paths (a diamond) builds once, after both, and never from a stale mix.
    void rebuildScheduled();

private:
    struct Scheduled {
        std::weak_ptr<ElementBase> element;
        quint64 generation;
    };
    RetryPolicy m_retry;
    std::vector<Scheduled> m_scheduled;
    bool m_rebuilding = false;
    std::unordered_map<const ProviderBase *, std::vector<std::shared_ptr<ElementBase>>> m_elements;
    std::unordered_map<const ProviderBase *, std::any> m_overrides;
    std::vector<std::weak_ptr<ElementBase>> m_pendingChecks;
    bool m_checkScheduled = false;
    bool m_destroying = false;
};

// ---------------------------------------------------------------------------------------------
// Definitions users declare

namespace detail {
template<typename Build, typename Def>
const Build &buildFor(Container &c, const Def *def, const Build &own)
{
    if (auto *o = c.overrideFor<Build>(def))
        return *o;
    return own;
}
template<typename A>
const A &argOf(const std::shared_ptr<const ArgBase> &arg)
{
    return static_cast<const ArgBox<A> &>(*arg).value;
}
}  // namespace detail

template<typename T>
class Provider final : public ProviderBase {
public:
    using Build = std::function<T(Ref)>;
    Provider(QString name, Build build, bool autoDispose = false)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    operator Key<ValueTag, T>() const { return {this, nullptr}; }
    Key<ValueTag, T> key() const { return {this, nullptr}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        return std::make_shared<ValueElement<T>>(c, this, std::move(arg), detail::buildFor(c, this, m_build));
    }

private:
    Build m_build;
};

template<typename T>
class FutureProvider final : public ProviderBase {
public:
    using Build = std::function<QCoro::Task<T>(Ref)>;
    FutureProvider(QString name, Build build, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    operator Key<AsyncTag, T>() const { return {this, nullptr}; }
    Key<AsyncTag, T> key() const { return {this, nullptr}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        return std::make_shared<AsyncElement<T>>(c, this, std::move(arg), detail::buildFor(c, this, m_build), nullptr);
    }

private:
    Build m_build;
};

template<typename T>
class StreamProvider final : public ProviderBase {
public:
    using Build = std::function<Stream<T>(Ref)>;
    StreamProvider(QString name, Build build, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    operator Key<AsyncTag, T>() const { return {this, nullptr}; }
    Key<AsyncTag, T> key() const { return {this, nullptr}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        return std::make_shared<AsyncElement<T>>(c, this, std::move(arg), nullptr, detail::buildFor(c, this, m_build));
    }

private:
    Build m_build;
};

template<typename N>
class NotifierProvider final : public ProviderBase {
public:
    using Build = std::function<std::unique_ptr<N>(Ref)>;
    NotifierProvider(QString name, Build create, bool autoDispose = false)
        : ProviderBase(std::move(name), autoDispose), m_create(std::move(create))
    {}
    operator Key<NotifierTag<N>, typename N::State>() const { return {this, nullptr}; }
    Key<NotifierTag<N>, typename N::State> key() const { return {this, nullptr}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        return std::make_shared<NotifierElement<N>>(c, this, std::move(arg), detail::buildFor(c, this, m_create));
    }

private:
    Build m_create;
};

// Families: `family(arg)` names one instance. Auto-dispose by default.
template<typename A, typename T>
class FutureFamily final : public ProviderBase {
public:
    using Build = std::function<QCoro::Task<T>(Ref, A)>;
    FutureFamily(QString name, Build build, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    Key<AsyncTag, T> operator()(A arg) const { return {this, std::make_shared<ArgBox<A>>(std::move(arg))}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        Build b = detail::buildFor(c, this, m_build);
        A a = detail::argOf<A>(arg);
        return std::make_shared<AsyncElement<T>>(
            c, this, std::move(arg), [b, a](Ref r) { return b(r, a); }, nullptr);
    }

private:
    Build m_build;
};

template<typename A, typename T>
class StreamFamily final : public ProviderBase {
public:
    using Build = std::function<Stream<T>(Ref, A)>;
    StreamFamily(QString name, Build build, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    Key<AsyncTag, T> operator()(A arg) const { return {this, std::make_shared<ArgBox<A>>(std::move(arg))}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        Build b = detail::buildFor(c, this, m_build);
        A a = detail::argOf<A>(arg);
        return std::make_shared<AsyncElement<T>>(c, this, std::move(arg), nullptr, [b, a](Ref r) { return b(r, a); });
    }

private:
    Build m_build;
};

template<typename A, typename T>
class ProviderFamily final : public ProviderBase {
public:
    using Build = std::function<T(Ref, A)>;
    ProviderFamily(QString name, Build build, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_build(std::move(build))
    {}
    Key<ValueTag, T> operator()(A arg) const { return {this, std::make_shared<ArgBox<A>>(std::move(arg))}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        Build b = detail::buildFor(c, this, m_build);
        A a = detail::argOf<A>(arg);
        return std::make_shared<ValueElement<T>>(c, this, std::move(arg), [b, a](Ref r) { return b(r, a); });
    }

private:
    Build m_build;
};

template<typename A, typename N>
class NotifierFamily final : public ProviderBase {
public:
    using Build = std::function<std::unique_ptr<N>(Ref, A)>;
    NotifierFamily(QString name, Build create, bool autoDispose = true)
        : ProviderBase(std::move(name), autoDispose), m_create(std::move(create))
    {}
    Key<NotifierTag<N>, typename N::State> operator()(A arg) const { return {this, std::make_shared<ArgBox<A>>(std::move(arg))}; }
    std::shared_ptr<ElementBase> createElement(Container &c, std::shared_ptr<const ArgBase> arg) const override
    {
        Build b = detail::buildFor(c, this, m_create);
        A a = detail::argOf<A>(arg);
        return std::make_shared<NotifierElement<N>>(c, this, std::move(arg), [b, a](Ref r) { return b(r, a); });
    }

private:
    Build m_create;
};

// ---------------------------------------------------------------------------------------------
// Ref templates

template<typename T>
const T &Ref::watch(Key<ValueTag, T> key) const
{
    auto *el = container().element<ValueElement<T>>(key.def, key.arg);
    el->ensureBuilt();  // a first build's change must not rebuild this instance
    self().addDependency(*el, false);
    return el->value();
}

template<typename T>
AsyncValue<T> Ref::watch(Key<AsyncTag, T> key) const
{
    auto *el = container().element<AsyncElement<T>>(key.def, key.arg);
    el->ensureBuilt();
    self().addDependency(*el, false);
    return el->state();
}

template<typename N, typename S>
const S &Ref::watch(Key<NotifierTag<N>, S> key) const
{
    auto *el = container().element<NotifierElement<N>>(key.def, key.arg);
    el->ensureBuilt();
    self().addDependency(*el, false);
    return el->state();
}

template<typename N, typename S>
N &Ref::notifier(Key<NotifierTag<N>, S> key) const
{
    return container().notifier(key);
}

template<typename T>
const T &Ref::read(Key<ValueTag, T> key) const
{
    return container().read(key);
}

// Waits until the instance settles, then depends on it: the settle awaited here answers this
// build, only later ones rebuild it. A build that went stale meanwhile ends with StaleBuild.
template<typename T>
QCoro::Task<T> Ref::settled(Ref ref, std::weak_ptr<ElementBase> weak)
{
    for (;;) {
        auto el = std::static_pointer_cast<AsyncElement<T>>(weak.lock());
        if (!el || el->disposed())
            throw StaleBuild();
        const AsyncValue<T> &st = el->state();
        if (st.isSettled()) {
            ref.self().addDependency(*el, true);
            if (st.hasError())
                throw DependencyError(st.error());
            co_return st.value();
        }
        auto latch = std::make_shared<qv::detail::Latch>();
        const int id = el->addListener([latch] { latch->set(); }, true);
        el.reset();
        co_await *latch;
        if (auto again = weak.lock())
            again->removeListener(id);
    }
}

template<typename T>
QCoro::Task<T> Ref::future(Key<AsyncTag, T> key) const
{
    auto *el = container().element<AsyncElement<T>>(key.def, key.arg);
    return settled<T>(*this, el->weak_from_this());
}

}  // namespace qv::state
