#pragma once
// The synchronisation as the offline actions see it, reduced to the store: nothing is ever
// sent, no pass is started and no outcome arrives.

#include <memory>

#include "offline/offline_actions.h"

namespace qv::test {

class LocalOnly final : public SyncLink {
public:
    explicit LocalOnly(std::shared_ptr<LocalStore> store) : m_store(std::move(store)) {}
    LocalStore &store() override { return *m_store; }
    void kick(const QString &) override {}
    QCoro::Task<void> sync(const QString &) override { co_return; }
    std::optional<Json> result(const QString &) const override { return std::nullopt; }

private:
    std::shared_ptr<LocalStore> m_store;
};

}  // namespace qv::test
