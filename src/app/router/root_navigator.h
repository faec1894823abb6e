#pragma once
// The root navigation stack, for pages opened from outside any screen (an incoming call).
// The app's root page attaches itself while it is shown.

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <functional>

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

    // Pushes `page` on top of the current route; false without a root page.
    bool push(const QUrl &page, const QVariantMap &properties = {}) const;

private:
    QPointer<QQuickItem> m_root;
};

// What an incoming call opens (handed to the push wiring): the call page on the root stack,
// while a root page is shown.
std::function<void(const QString &siteId, const QString &callId)> callPageOpener(RootNavigator &navigator);

// Created once; the app's root page attaches to it.
inline RootNavigator rootNavigatorKey;

}  // namespace qv
