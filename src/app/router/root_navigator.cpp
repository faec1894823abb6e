#include "router/root_navigator.h"

#include "features/voce/voce_call_page.h"

#include <QPointer>

namespace qv {

bool RootNavigator::push(const QUrl &page, const QVariantMap &properties) const
{
    QQuickItem *root = m_root.data();
    if (!root)
        return false;
    QVariant pushed;
    const bool called = QMetaObject::invokeMethod(root, "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                                  Q_ARG(QVariant, QVariant(page)), Q_ARG(QVariant, QVariant(properties)));
    return called && pushed.value<QObject *>();
}

bool RootNavigator::open(const PageOpen &page) const
{
    PageState *state = pageStateOf(page);
    QQuickItem *root = m_root.data();
    if (root) {
        adoptPage(root, page);
        if (push(page.page, page.properties))
            return true;
    }
    if (state && (!state->parent() || state->parent() == root))
        delete state;
    return false;
}

std::function<void(const QString &, const QString &)> callPageOpener(RootNavigator &navigator, state::Container &container)
{
    RootNavigator *nav = &navigator;
    QPointer<state::Container> c(&container);
    return [nav, c](const QString &siteId, const QString &callId) {
        // A notification names no caller: the page reads it with the call.
        if (c && nav->currentState())
            nav->open(voceCallPage(*c, siteId, callId, std::nullopt));
    };
}

RootPagePush rootPagePusher(RootNavigator &navigator)
{
    RootNavigator *nav = &navigator;
    return [nav](const PageOpen &page) { return nav->open(page); };
}

}  // namespace qv
