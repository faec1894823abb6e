#pragma once
// The root navigation stack, for pages opened from outside any screen (an incoming call).
// The app's root page attaches itself while it is shown.

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <functional>

#include "base/container.h"
#include "features/page/page_state.h"
#include "features/voce/in_call_screen.h"

namespace qv {

class RootNavigator {
public:
    // `root` offers `pushPage(url, properties)` (RootPage.qml).
    void attach(QQuickItem *root) { m_root = root; }
    void detach(QQuickItem *root)
    {
        if (m_root == root)
            m_root.clear();
    }
    // The navigator's state: the root page while one is attached, else null.
    QQuickItem *currentState() const { return m_root.data(); }

    // Pushes `page` on top of the current route; false without a root page or when the page
    // could not be made.
    bool push(const QUrl &page, const QVariantMap &properties = {}) const;
    // Pushes a screen's page; the root page keeps its state until the page goes. A page no
    // root page took goes at once.
    bool open(const PageOpen &page) const;

private:
    QPointer<QQuickItem> m_root;
};

// What an incoming call opens (handed to the push wiring): the call page of `container` on the
// root stack, while a root page is shown.
std::function<void(const QString &siteId, const QString &callId)> callPageOpener(RootNavigator &navigator,
                                                                                  state::Container &container);
// The root stack as the screens reach it (rootPagePushProvider): the in-call screen goes there.
RootPagePush rootPagePusher(RootNavigator &navigator);

// Created once; the app's root page attaches to it.
inline RootNavigator rootNavigatorKey;

}  // namespace qv
