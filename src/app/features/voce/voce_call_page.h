#pragma once
// The page of one call of a site's voice line, opened by an incoming-call notification. For now
// it shows only which call it is; the call log and answering come with the voice line.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

#include "features/page/page_state.h"

namespace qv {

class VoceCallPage {
public:
    static QUrl pageUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/features/voce/VoceCallPage.qml")); }
    // The page's properties for (site id, call id, caller).
    static QVariantMap properties(const QString &siteId, const QString &callId, const std::optional<QString> &caller)
    {
        QVariantMap p{{QStringLiteral("siteId"), siteId}, {QStringLiteral("callId"), callId}};
        p.insert(QStringLiteral("caller"), caller ? QVariant(*caller) : QVariant());
        return p;
    }
};

// The page of one call, ready to push.
inline PageOpen voceCallPage(state::Container &, const QString &siteId, const QString &callId,
                             const std::optional<QString> &caller)
{
    return {VoceCallPage::pageUrl(), VoceCallPage::properties(siteId, callId, caller)};
}

}  // namespace qv
