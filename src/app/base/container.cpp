#include "base/container.h"

#include "base/json.h"

#include <algorithm>
#include <stdexcept>

namespace qv::state {

bool RetryPolicy::retryable(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &) {
        return false;
    } catch (const DependencyError &) {
        return false;
    } catch (const StaleBuild &) {
        return false;
    } catch (const std::logic_error &) {
        return false;
    } catch (...) {
        return true;
    }
}

// ---------------------------------------------------------------------------------------------

Container &Ref::container() const { return self().container(); }

ElementBase &Ref::self() const
{
    auto el = m_element.lock();
    if (!el || el->disposed() || el->generation() != m_generation)
        throw StaleBuild();
    return *el;
}

bool Ref::alive() const
{
    auto el = m_element.lock();
    return el && !el->disposed() && el->generation() == m_generation;
}

void Ref::onDispose(std::function<void()> f) const { self().addDisposer(std::move(f)); }

// ---------------------------------------------------------------------------------------------

ElementBase::~ElementBase() = default;

int ElementBase::addListener(std::function<void()> f, bool settledOnly)
{
    const int id = m_nextListener++;
    m_listeners.push_back({id, std::move(f), settledOnly});
    return id;
}

void ElementBase::removeListener(int id)
{
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Listener &l) { return l.id == id; });
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    if (m_listeners.empty() && m_def->autoDispose() && !m_disposed)
        m_container.scheduleDisposalCheck(shared_from_this());
}

void ElementBase::addDependency(ElementBase &dep, bool settledOnly)
{
    if (&dep == this)
        throw std::logic_error("a data source cannot watch itself");
    for (auto &[weak, id] : m_dependencies)
        if (weak.lock().get() == &dep)
            return;  // one subscription per dependency and build
    std::weak_ptr<ElementBase> me = weak_from_this();
    const quint64 gen = m_generation;
    const int id = dep.addListener(
        [me, gen] {
            auto self = me.lock();
            if (self && !self->m_disposed && self->m_generation == gen)
                self->m_container.scheduleRebuild(self, gen);
        },
        settledOnly);
    m_dependencies.emplace_back(dep.weak_from_this(), id);
    m_height = std::max(m_height, dep.m_height + 1);
}

void ElementBase::notify(bool settled)
{
    // Copy first: a listener may add or remove listeners, or rebuild us.
    const auto snapshot = m_listeners;
    for (const Listener &l : snapshot) {
        if (l.settledOnly && !settled)
            continue;
        const bool stillThere =
            std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Listener &x) { return x.id == l.id; });
        if (stillThere)
            l.f();
        if (m_disposed)
            break;
    }
    m_container.rebuildScheduled();
}

void ElementBase::cleanup()
{
    auto disposers = std::move(m_disposers);
    m_disposers.clear();
    for (auto &d : disposers)
        d();
    auto deps = std::move(m_dependencies);
    m_dependencies.clear();
    for (auto &[weak, id] : deps)
        if (auto dep = weak.lock())
            dep->removeListener(id);
    m_height = 0;
    if (m_retryTimer)
        m_retryTimer->stop();
}

void ElementBase::rebuild()
{
    if (m_disposed)
        return;
    if (m_building) {
        // A dependency changed while we were building: build once more afterwards.
        m_rebuildAgain = true;
        return;
    }
    auto keep = shared_from_this();
    do {
        m_rebuildAgain = false;
        cleanup();
        ++m_generation;
        ++m_builds;
        m_built = true;
        m_building = true;
        try {
            runBuild(Ref(weak_from_this(), m_generation));
        } catch (...) {
            m_building = false;
            throw;
        }
        m_building = false;
    } while (m_rebuildAgain && !m_disposed);
}

void ElementBase::invalidate()
{
    m_retries = 0;
    if (m_listeners.empty() && m_def->autoDispose()) {
        dispose();
        return;
    }
    if (m_listeners.empty()) {
        // Nobody watches: build afresh on the next read.
        cleanup();
        ++m_generation;
        m_built = false;
        return;
    }
    rebuild();
}

void ElementBase::dispose()
{
    if (m_disposed)
        return;
    auto keep = shared_from_this();
    m_disposed = true;
    cleanup();
    m_listeners.clear();
    m_container.remove(this);
}

void ElementBase::handleFailure(quint64 gen, std::exception_ptr error, std::function<void(std::exception_ptr, bool)> setError)
{
    std::exception_ptr shown = error;
    try {
        std::rethrow_exception(error);
    } catch (const DependencyError &d) {
        shown = d.inner();  // screens word the original failure
    } catch (...) {}
    const RetryPolicy &policy = m_container.retryPolicy();
    const bool retry = policy.enabled && RetryPolicy::retryable(error) && m_retries < policy.maxRetries;
    if (!retry) {
        setError(shown, false);
        return;
    }
    ++m_retries;
    const int delay = std::max(0, int(policy.delayFor(m_retries) * policy.timeScale));
    if (!m_retryTimer) {
        m_retryTimer = std::make_unique<QTimer>();
        m_retryTimer->setSingleShot(true);
    }
    m_retryTimer->disconnect();
    std::weak_ptr<ElementBase> me = weak_from_this();
    QObject::connect(m_retryTimer.get(), &QTimer::timeout, [me, gen] {
        auto self = me.lock();
        if (self && !self->m_disposed && self->m_generation == gen)
            self->rebuild();
    });
    setError(shown, true);
    if (!m_disposed && m_generation == gen)
        m_retryTimer->start(delay);
}

// ---------------------------------------------------------------------------------------------

Container::Container(QObject *parent) : QObject(parent) {}

Container::~Container()
{
    m_destroying = true;
    // Dispose dependents before what they depend on is gone; order does not matter for
    // correctness because every element only holds weak links to the others.
    auto all = std::move(m_elements);
    m_elements.clear();
    for (auto &[def, list] : all)
        for (auto &el : list)
            el->dispose();
}

std::shared_ptr<ElementBase> Container::find(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg) const
{
    auto it = m_elements.find(def);
    if (it == m_elements.end())
        return nullptr;
    for (const auto &el : it->second) {
        if (!arg && !el->arg())
            return el;
        if (arg && el->arg() && arg->equals(*el->arg()))
            return el;
    }
    return nullptr;
}

std::shared_ptr<ElementBase> Container::findOrCreate(const ProviderBase *def, const std::shared_ptr<const ArgBase> &arg)
{
    if (auto el = find(def, arg))
        return el;
    if (m_destroying)
        throw StaleBuild();
    auto el = def->createElement(*this, arg);
    m_elements[def].push_back(el);
    return el;
}

void Container::scheduleDisposalCheck(const std::shared_ptr<ElementBase> &el)
{
    if (!el->def()->autoDispose() || el->listenerCount() > 0)
        return;
    m_pendingChecks.push_back(el);
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    // At the end of this turn: a rebuild that drops and re-adds a watcher keeps the instance.
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        auto pending = std::move(m_pendingChecks);
        m_pendingChecks.clear();
        for (auto &weak : pending)
            if (auto el = weak.lock())
                if (!el->disposed() && el->listenerCount() == 0)
                    el->dispose();
    });
}

void Container::remove(ElementBase *el)
{
    if (m_destroying)
        return;
    auto it = m_elements.find(el->def());
    if (it == m_elements.end())
        return;
    auto &list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [el](const auto &p) { return p.get() == el; }), list.end());
    if (list.empty())
        m_elements.erase(it);
}

void Container::scheduleRebuild(const std::shared_ptr<ElementBase> &el, quint64 generation)
{
    for (const Scheduled &s : m_scheduled)
        if (s.generation == generation && s.element.lock() == el)
            return;
    m_scheduled.push_back({el, generation});
}

void Container::rebuildScheduled()
{
    if (m_rebuilding || m_destroying)
        return;
    m_rebuilding = true;
    std::exception_ptr first;
    while (!m_scheduled.empty()) {
        // Heights are read now: a rebuild may have moved an instance in the graph.
        auto lowest = std::min_element(m_scheduled.begin(), m_scheduled.end(), [](const Scheduled &a, const Scheduled &b) {
            auto x = a.element.lock(), y = b.element.lock();
            return (x ? x->height() : -1) < (y ? y->height() : -1);
        });
        const Scheduled next = *lowest;
        m_scheduled.erase(lowest);
        auto el = next.element.lock();
        if (!el || el->disposed() || el->generation() != next.generation)
            continue;  // gone, or already rebuilt another way
        try {
            el->rebuild();
        } catch (...) {
            // The others are still rebuilt; the caller hears the first failure.
            if (!first)
                first = std::current_exception();
        }
    }
    m_rebuilding = false;
    if (first)
        std::rethrow_exception(first);
}

void Container::invalidateAll(const ProviderBase &def)
{
    auto it = m_elements.find(&def);
    if (it == m_elements.end())
        return;
    auto list = it->second;  // invalidation may dispose and so change the map
    for (auto &el : list)
        el->invalidate();
}

int Container::liveCount(const ProviderBase &def) const
{
    auto it = m_elements.find(&def);
    return it == m_elements.end() ? 0 : int(it->second.size());
}

}  // namespace qv::state
