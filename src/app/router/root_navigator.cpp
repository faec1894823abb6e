#include "router/root_navigator.h"

#include "features/voce/voce_call_page.h"

namespace qv {

bool RootNavigator::push(const QUrl &page, const QVariantMap &properties) const
{
    QQuickItem *root = m_root.data();
    if (!root)
        return false;
    return QMetaObject::invokeMethod(root, "pushPage", Q_ARG(QVariant, QVariant(page)), Q_ARG(QVariant, QVariant(properties)));
}

std::function<void(const QString &, const QString &)> callPageOpener(RootNavigator &navigator)
{
    RootNavigator *nav = &navigator;
    return [nav](const QString &siteId, const QString &callId) {
        if (nav->currentState())
            nav->push(VoceCallPage::pageUrl(), VoceCallPage::properties(siteId, callId, std::nullopt));
    };
}

}  // namespace qv
