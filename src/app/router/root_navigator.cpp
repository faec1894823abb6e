#include "router/root_navigator.h"

namespace qv {

bool RootNavigator::push(const QUrl &page, const QVariantMap &properties) const
{
    QQuickItem *root = m_root.data();
    if (!root)
        return false;
    return QMetaObject::invokeMethod(root, "pushPage", Q_ARG(QVariant, QVariant(page)), Q_ARG(QVariant, QVariant(properties)));
}

}  // namespace qv
