#pragma once
// The minimum-version check: once per start, GET /config/app; when the installed version is
// older than "minVersion" the app shows only the update screen until it is started again.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

struct UpdateInfo {
    QString storeUrl;  // always an http(s) address
    bool operator==(const UpdateInfo &) const = default;
};

// True when `installed` is older than `minimum`: the first three dot-separated parts compared
// as numbers (a part that is not a number counts as 0, a missing one as 0).
bool older(const QString &installed, const QString &minimum);

// The installed program's version ("1.0.8"): the part before "+" of the product version.
extern const state::Provider<QString> appVersionProvider;

class UpdateRequiredNotifier : public state::Notifier<std::optional<UpdateInfo>> {
public:
    // Never fails: errors are logged as "Controllo versione saltato: ..." and change nothing.
    QCoro::Task<void> check();

public:
    std::optional<UpdateInfo> build(state::Ref ref) override;

private:
    state::Container *m_container = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~UpdateRequiredNotifier() override { *m_alive = false; }
};

extern const state::NotifierProvider<UpdateRequiredNotifier> updateRequiredProvider;

}  // namespace qv
