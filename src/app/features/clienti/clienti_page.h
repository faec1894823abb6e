#pragma once
// "Clienti": the site's customer cards from the cloud, filtered on the device as typed; a card
// opens its detail page, "Nuovo" the sheet for a new card.

#include <QList>

#include <array>
#include <optional>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/cliente.h"
#include "models/user_site.h"
#include "state/view_list_models.h"

namespace qv {

// "3 pren. · 1 form": the counts above 0, empty when none is.
QString clienteCountsLine(const ClienteRow &row);

// One card of the list: {id, name, recapito, counts}.
KeyedListModel::Row clienteTileRow(const ClienteRow &row);

class ClientiPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // Stored as typed, blanks included.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // What fills the list area: "progress", "error", "list" or "empty".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *customers READ customers CONSTANT)
public:
    ClientiPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ClientiPageState() override;

    const UserSite &site() const { return m_site; }
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString view() const { return m_answer.view(m_shown.isEmpty()); }
    QString errorText() const { return m_answer.errorText(); }
    QString emptyText() const;
    bool reloading() const { return m_answer.reloading(); }
    KeyedListModel *customers() const { return m_rows; }
    const QList<ClienteRow> &listed() const { return m_shown; }

    // "Riprova" and the pull-down.
    Q_INVOKABLE void reload();
    // The detail page of the listed card `id`.
    Q_INVOKABLE void open(const QString &id);
    // The sheet for a new card; the list reloads when it saved one.
    Q_INVOKABLE void newCustomer();
    void pageClosed() override;

Q_SIGNALS:
    void queryChanged();
    void listChanged();

private:
    // `answered`: the source changed, so the card rows are made again.
    void refresh(bool answered = true);
    static QCoro::Task<void> newCustomerSteps(QPointer<ClientiPageState> self);

    UserSite m_site;
    QString m_query;
    ShownAnswer<QList<ClienteRow>> m_answer;
    QList<ClienteRow> m_shown;
    // Every card of the last answer, made once per answer: a keystroke only picks. `texts` are
    // the searched fields in lower case; `kept` the cards the last query kept, and `keptFor`
    // that query, lowered: a query that contains it only looks among those.
    struct Card {
        KeyedListModel::Row row;
        std::array<QString, 4> texts;
    };
    QList<Card> m_cards;
    QList<qsizetype> m_kept;
    std::optional<QString> m_keptFor;
    bool m_rowsMade = false;
    KeyedListModel *m_rows;
};

// The customer book of `site`, ready to push (or to show as the shell's tab).
PageOpen clientiPage(state::Container &container, const UserSite &site);

}  // namespace qv
