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
#include "base/json.h"
#include "features/page/page_state.h"
#include "features/placeholder/placeholder_page.h"
#include "models/user_site.h"

namespace qv {

class SearchHit {
public:
    // "type", "title", "subtitle" and "date" texts (null counts as absent); "id" is checked as
    // text and not kept; a date that does not parse is none. Another type throws FormatError.
    static SearchHit fromJson(const Json &json);

    const QString &type() const { return m_type; }
    const QString &title() const { return m_title; }
    const std::optional<QString> &subtitle() const { return m_subtitle; }
    const std::optional<QDateTime> &date() const { return m_date; }
    // "<day> <time> · <subtitle>", either part alone, or empty for a hit with neither.
    QString secondLine() const;

    bool operator==(const SearchHit &) const = default;

private:
    QString m_type;
    QString m_title;
    std::optional<QString> m_subtitle;
    std::optional<QDateTime> m_date;
};

// The screens a hit can open.
enum class SearchTarget { Clienti, Agenda, Orders, Contacts, Whatsapp, Menu };

struct SearchKind {
    QString label;  // the group's label
    QString icon;
    SearchTarget target;
};

// The kind of a hit's type word; a word outside the table is its own label, with a magnifier,
// and opens the customer book.
SearchKind searchKind(const QString &type);

// The page a target opens for `site`, at its own first view.
PageOpen searchTargetPage(SearchTarget target, state::Container &container, const UserSite &site);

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

    // The keyboard's search action: runs now; a pending timer still runs too.
    Q_INVOKABLE void submit();
    // The hit at `index` of results: its page is handed to openPage.
    Q_INVOKABLE void open(int index);
    void pageClosed() override;

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    // Push `page` with `properties` on the nearest navigation stack.
    void openPage(const QUrl &page, const QVariantMap &properties);

private:
    void run();
    QCoro::Task<void> search(QString text, quint64 ticket);

    UserSite m_site;
    QString m_query;
    QTimer m_debounce;
    QList<SearchHit> m_results;
    RequestGeneration m_generation;
    bool m_loading = false;
    bool m_searched = false;
};

// The search page of `site`, ready to push.
PageOpen searchPage(state::Container &container, const UserSite &site);

}  // namespace qv
