#pragma once
// The cloud list a screen shows: the watch of its data source, the last answer read once per
// change, and what the screen's list area shows from it. The answer is read only while the
// source is watched: a binding read after the page went would build the source anew and ask
// the cloud for nothing.

#include <QString>

#include <functional>
#include <optional>

#include "base/container.h"
#include "core/api_client.h"
#include "core/qv.h"

namespace qv {

// What fills a data screen's list area: "progress" until the first answer, "error" while there
// is only an error (kept while it reloads), else "list", or "empty" when nothing is listed.
QString listAreaView(AsyncFace face, bool nothingListed);

template<typename T>
class ShownAnswer {
public:
    using Key = state::Key<state::AsyncTag, T>;

    // Watches `key`; `onChange` runs after every change (and may already run in here: read
    // the answer again once this returns).
    void watch(state::Container &container, Key key, std::function<void()> onChange)
    {
        m_key = key;
        m_subscription = container.listen(key, std::move(onChange));
        m_container = &container;
        take();
    }
    void stop() { m_subscription = {}; }

    // Takes the source's answer now; the last one stays once the watch stopped.
    const state::AsyncValue<T> &take()
    {
        if (m_subscription.active() && m_container)
            m_answer = m_container->read(*m_key);
        return m_answer;
    }
    const state::AsyncValue<T> &answer() const { return m_answer; }
    // Asks the cloud again ("Riprova", a pull-down).
    void reload()
    {
        if (m_subscription.active() && m_container)
            m_container->invalidate(*m_key);
    }

    QString view(bool nothingListed) const
    {
        return listAreaView(asyncFace(m_answer.isLoading(), m_answer.hasValue(), m_answer.hasError()), nothingListed);
    }
    QString errorText() const { return m_answer.hasError() ? apiErrorMessage(m_answer.error()) : QString(); }
    // A reload is on its way while the last answer stays on screen.
    bool reloading() const { return m_answer.isLoading() && (m_answer.hasValue() || m_answer.hasError()); }

private:
    QPointer<state::Container> m_container;
    std::optional<Key> m_key;
    Subscription m_subscription;
    state::AsyncValue<T> m_answer = state::AsyncValue<T>::loading();
};

}  // namespace qv
