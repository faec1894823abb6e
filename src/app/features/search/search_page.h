#pragma once
// The global search of a site: one cloud request 350 ms after the last keystroke, the hits
// grouped by kind in the order their kind first comes, and each hit opening its kind's screen.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "features/page/page_state.h"
#include "features/screens/screen_registry.h"
#include "models/search_hit.h"
#include "models/user_site.h"

namespace qv {

struct SearchKind {
    QString label;  // the group's label
    QString icon;
    Screen target;  // the screen a hit opens, at its own first view
};

// The kind of a hit's type word; a word outside the table is its own label, with a magnifier,
// and opens the customer book.
SearchKind searchKind(const QString &type);

class SearchPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY resultsChanged)
    Q_PROPERTY(bool searched READ searched NOTIFY resultsChanged)
    // [{label, icon, hits: [{title, secondLine, index}]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY resultsChanged)
    // Which block fills the page: "hint", "none" or "list".
    Q_PROPERTY(QString view READ view NOTIFY resultsChanged)
    Q_PROPERTY(QString noneText READ noneText NOTIFY resultsChanged)
    // Under the field when the last search failed (the hits before it stay); else empty.
    Q_PROPERTY(QString failureText READ failureText NOTIFY resultsChanged)
public:
    static constexpr int kDebounceMs = 350;
    static constexpr int kMinChars = 2;

    SearchPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~SearchPageState() override;

    const UserSite &site() const { return m_site; }
    QString query() const { return m_query; }
    // A change of the field: the search runs 350 ms after the last one.
    void setQuery(const QString &text);
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    const QList<SearchHit> &results() const { return m_results; }
    QVariantList groups() const;
    QString view() const;
    QString noneText() const;
    QString failureText() const { return m_failure; }

    // The keyboard's search action: runs now; a pending timer still runs too.
    Q_INVOKABLE void submit();
    // The hit at `index` of results: its screen's page goes on the page's stack.
    Q_INVOKABLE void open(int index);
    void pageClosed() override;

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();

private:
    void run();
    QCoro::Task<void> search(QString text, quint64 ticket);

    UserSite m_site;
    QString m_query;
    QTimer m_debounce;
    QList<SearchHit> m_results;
    QString m_resultsQuery;  // the query the shown results answer
    QString m_failure;
    RequestGeneration m_generation;
    bool m_loading = false;
    bool m_searched = false;
};

// The search page of `site`, ready to push.
PageOpen searchPage(state::Container &container, const UserSite &site);

}  // namespace qv
