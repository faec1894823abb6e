#pragma once
// What the news and trip lists share: the watched list of the cloud, its cards as a keyed
// model, "Riprova" and the pull-down, and the editor sheet opened for a listed record or a new
// one.

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/user_site.h"

namespace qv {

class ContentListState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the content lists")
    // "progress", "error", "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *items READ items CONSTANT)
public:
    ~ContentListState() override;

    QString view() const { return m_view; }
    QString errorText() const { return m_errorText; }
    bool reloading() const { return m_reloading; }
    KeyedListModel *items() const { return m_items; }

    // "Riprova" and the pull-down.
    Q_INVOKABLE void reload();
    // The sheet for the listed record `id`, or for a new one when `id` is empty.
    Q_INVOKABLE void openEditor(const QString &id = {});
    void pageClosed() override;

Q_SIGNALS:
    void listChanged();

protected:
    ContentListState(state::Container &container, UserSite site, QList<QByteArray> roles, QObject *parent);

    // Watches `key`: each answer's records become the cards through `rowOf`; `open` shows the
    // editor of a record (none for a new one).
    template<typename Record>
    void watchList(state::Key<state::AsyncTag, QList<Record>> key, std::function<KeyedListModel::Row(const Record &)> rowOf,
                   std::function<void(std::optional<Record>)> open)
    {
        auto answer = std::make_shared<ShownAnswer<QList<Record>>>();
        m_reload = [answer] { answer->reload(); };
        m_stop = [answer] { answer->stop(); };
        m_open = [answer, open](const QString &id) {
            if (id.isEmpty()) {
                open(std::nullopt);
                return;
            }
            if (answer->answer().hasValue())
                for (const Record &listed : answer->answer().value())
                    if (listed.id() == id) {
                        open(listed);
                        return;
                    }
        };
        // The watch lives in the answer: a plain pointer, or the two would keep each other.
        ShownAnswer<QList<Record>> *shown = answer.get();
        const auto refresh = [this, shown, rowOf] {
            const auto &value = shown->take();
            QList<KeyedListModel::Row> rows;
            if (value.hasValue())
                for (const Record &record : value.value())
                    rows.append(rowOf(record));
            const QString view = shown->view(rows.isEmpty());
            show(view, shown->errorText(), shown->reloading(), std::move(rows));
        };
        answer->watch(*m_container, key, refresh);
        refresh();
    }

    UserSite m_site;

private:
    void show(QString view, QString errorText, bool reloading, QList<KeyedListModel::Row> rows);

    KeyedListModel *m_items;
    QString m_view = QStringLiteral("progress");
    QString m_errorText;
    bool m_reloading = false;
    std::function<void()> m_reload;
    std::function<void()> m_stop;
    std::function<void(const QString &)> m_open;
};

}  // namespace qv
