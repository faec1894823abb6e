#pragma once
// The account's station backups as the cloud keeps them, served on a FakeCloud: the list, the
// read and the save of /me/sites/{siteId}/postazioni[/{name}]. Shared by the tests of the
// station page and by tools/devcloud.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "fake_cloud.h"

namespace qv::test {

class FakePostazioni {
public:
    using Guard = std::function<std::optional<CloudReply>(const RecordedRequest &)>;
    using Now = std::function<QDateTime()>;

    struct Saved {
        QString name;
        qv::Json config;
        QDateTime updatedAt;
    };

    // `guard` may answer a request itself (a refused token); `now` stamps each save.
    explicit FakePostazioni(Guard guard = {}, Now now = {});

    // Scripts the three routes on `cloud`. Sites are told apart by their id in the path.
    void serve(FakeCloud &cloud);

    // What a site holds, in the order the names were first saved.
    QList<Saved> saved(const QString &siteId) const;
    std::optional<qv::Json> config(const QString &siteId, const QString &name) const;
    void put(const QString &siteId, const QString &name, qv::Json config);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace qv::test
