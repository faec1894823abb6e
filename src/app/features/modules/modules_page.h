#pragma once
// The site's module catalogue: the modules it can use, the ones in use marked, then those
// announced for later; an owner configures the two tracking modules from their cards.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "base/container.h"
#include "features/page/page_state.h"
#include "models/module.h"
#include "models/user_site.h"

namespace qv {

// The modules whose card leads to the tracking id page.
bool takesTrackingId(const QString &moduleId);

class ModulesPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // Which block fills the page: "loading", "failed" or "list".
    Q_PROPERTY(QString view READ view NOTIFY catalogueChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY catalogueChanged)
    // [{id, label, description, active, configurable}] in the server's order.
    Q_PROPERTY(QVariantList available READ available NOTIFY catalogueChanged)
    // [{id, label, description}] in the server's order.
    Q_PROPERTY(QVariantList comingSoon READ comingSoon NOTIFY catalogueChanged)
public:
    ModulesPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ModulesPageState() override;

    const UserSite &site() const { return m_site; }
    QString view() const;
    QString failureText() const;
    QVariantList available() const;
    QVariantList comingSoon() const;

    Q_INVOKABLE void retry();
    // Pushes the tracking id page of `moduleId`, only for a card that shows "Configura".
    Q_INVOKABLE void configure(const QString &moduleId);
    void pageClosed() override;

Q_SIGNALS:
    void catalogueChanged();

private:
    state::AsyncValue<ModulesView> catalogue() const;

    UserSite m_site;
    Subscription m_watch;
};

PageOpen modulesPage(state::Container &container, const UserSite &site);

}  // namespace qv
