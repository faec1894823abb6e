#pragma once
// What the three push callbacks do in the app: reload the data sources of a changed kind,
// open the tab a notification asks for, open an incoming call.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "base/container.h"

namespace qv {

class PushService;

// The data sources a data-changed message reloads, registered by the names of the kind
// table below by whoever declares them. A source nobody registered is skipped.
class PushRefreshSources {
public:
    using Invalidate = std::function<void(state::Container &, const QString &siteId)>;

    // Reloads every live instance of `family` (keyed by a site id or a record that holds one).
    void add(const state::ProviderBase &family);
    void add(const QString &name, Invalidate invalidate);
    bool has(const QString &name) const { return m_sources.contains(name); }
    void invalidate(state::Container &container, const QString &name, const QString &siteId) const;

    // kind -> names of the sources it reloads.
    static const QHash<QString, QStringList> &kindTable();

private:
    QHash<QString, Invalidate> m_sources;
};

// Registers the sources a data-changed push message names.
void registerPushRefreshSources(PushRefreshSources &sources);
// Holds every data source of the app that a kind names.
std::shared_ptr<PushRefreshSources> buildPushRefreshSources(state::Ref ref);
extern const state::Provider<std::shared_ptr<PushRefreshSources>> pushRefreshSourcesProvider;

namespace push {

// Opens the call page for a call of a site. The page lives above this layer: the composition
// root hands this in.
using OpenCall = std::function<void(const QString &siteId, const QString &callId)>;

// A data change of the selected site reloads the sources of its kind; any other site, or no
// site selected, changes nothing.
void onDataChanged(state::Container &container, const QString &siteId, const QString &kind);
// Selects the site (without waiting for it to be stored) and asks the shell for a tab or the
// assistant.
void onOpened(state::Container &container, const QString &siteId, const QString &kind);
// The tab key (or "assist" for the assistant) an opened notification of `kind` asks for.
QString tabForKind(const QString &kind);
// Selects the site and opens the call page.
void onIncomingCall(state::Container &container, const OpenCall &openCall, const QString &siteId, const QString &callId);

// Sets the three callbacks of `service`; each works on `container`.
void installCallbacks(PushService &service, state::Container &container, OpenCall openCall);

}  // namespace push

}  // namespace qv
