#pragma once
// The mail tab: one mailbox of the user's, its folders, one page of a folder (searched by a
// field), a selection with bulk actions, swipes to archive or delete, and the way into the
// message view and the composer. Everything is online; the list reloads after each action and
// whenever a page opened from here goes.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "base/keyed_list_model.h"
#include "features/page/page_state.h"
#include "models/mail.h"
#include "models/user_site.h"

namespace qv {

// The first whole character of `label` in upper case, "?" for an empty label.
QString mailAvatarLetter(const QString &label);
// "Lunedì 3 marzo" of a message's date, read in local time.
QString mailDayLabel(const QDateTime &date);
// The active mailboxes of `boxes`, those of `siteId` first, each group by address.
QList<MailBox> sortedMailboxes(QList<MailBox> boxes, const QString &siteId);
// A folder chip's label: the name, with " (n)" from one unseen message up.
QString folderChipLabel(const MailFolder &folder);

// One row as the list draws it: {uid, sender, subject, snippet, day, avatar, unread, flagged,
// attachments, selected}.
KeyedListModel::Row messageCardRow(const MailMessageMeta &meta, bool selected);

class MailTabState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(bool hasBox READ hasBox NOTIFY boxChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY boxChanged)
    // What fills the body: "waiting" (mailboxes on their way), "noBox", "startFailed",
    // "progress", "error", "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY listChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY listChanged)
    // [{path, label, selected}]
    Q_PROPERTY(QVariantList folderChips READ folderChips NOTIFY listChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    Q_PROPERTY(bool searchBoxShown READ searchBoxShown NOTIFY searchChanged)
    Q_PROPERTY(QString searchIcon READ searchIcon NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(QString field READ field NOTIFY searchChanged)
    // [{key, label, selected}]
    Q_PROPERTY(QVariantList fieldChips READ fieldChips NOTIFY searchChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionLabel READ selectionLabel NOTIFY selectionChanged)
    Q_PROPERTY(bool canArchive READ canArchive NOTIFY listChanged)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *messages READ messages CONSTANT)
public:
    MailTabState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~MailTabState() override;

    const std::optional<MailBox> &box() const { return m_box; }
    bool hasBox() const { return m_box.has_value(); }
    QString subtitle() const;
    QString view() const;
    QString bodyText() const;
    bool loading() const { return m_loading; }
    const QString &folder() const { return m_folder; }
    const QList<MailFolder> &folders() const { return m_folders; }
    QVariantList folderChips() const;
    bool searching() const { return m_searching; }
    bool searchBoxShown() const { return m_searching && !selecting(); }
    QString searchIcon() const { return m_searching ? QStringLiteral("search_off") : QStringLiteral("search"); }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &field() const { return m_field; }
    QVariantList fieldChips() const;
    bool selecting() const { return !m_selected.isEmpty(); }
    const QList<qint64> &selected() const { return m_selected; }
    QString selectionLabel() const;
    // In the folder the list shows.
    bool canArchive() const;
    QString deleteLabel() const;
    KeyedListModel *messages() const { return m_rows; }
    // The rows shown, from the listing of the mailbox and folder they came from.
    const QList<MailMessageMeta> &listed() const;

    // The start: the user's mailboxes, then the first reload. "Riprova" after a failed start.
    Q_INVOKABLE void bootstrap();
    // The pull-down and every action's end.
    Q_INVOKABLE void refresh();
    // "Cambia casella": the sheet of the active mailboxes.
    Q_INVOKABLE void switchBox();
    Q_INVOKABLE void toggleSearch();
    // The keyboard's search action.
    Q_INVOKABLE void submitSearch();
    // The clear button at the end of the search box.
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void chooseField(const QString &key);
    Q_INVOKABLE void chooseFolder(const QString &path);
    Q_INVOKABLE void tap(qint64 uid);
    Q_INVOKABLE void longPress(qint64 uid);
    Q_INVOKABLE void clearSelection();
    // "archive", "seen", "flag" or "delete" over the selected uids.
    Q_INVOKABLE void bulk(const QString &action);
    // Swipes; true when the row leaves the list (false: it springs back).
    Q_INVOKABLE bool swipeArchive(qint64 uid);
    Q_INVOKABLE void swipeDelete(qint64 uid);
    // "Scrivi".
    Q_INVOKABLE void compose();
    void pageClosed() override;

Q_SIGNALS:
    void boxChanged();
    void listChanged();
    void searchChanged();
    void selectionChanged();
    // A swiped row that stays: its delete was not confirmed, or its request failed.
    void rowRestored(qint64 uid);

private:
    // A page of a folder with the mailbox and folder it came from: its rows act on those.
    struct Listing {
        MailBox box;
        QString folder;
        MailMessageList list;
    };

    QCoro::Task<void> bootstrapTask();
    QCoro::Task<void> refreshTask(quint64 generation, MailBox box, QString folder, QString field, std::optional<QString> query);
    QCoro::Task<void> switchTask();
    QCoro::Task<void> bulkTask(QString action, MailBox box, QString folder, QList<qint64> uids);
    QCoro::Task<void> swipeTask(bool archive, MailBox box, QString folder, qint64 uid);
    QCoro::Task<void> openTask(PageOpen page);
    void setLoading(bool loading);
    void setSelected(QList<qint64> uids);
    void showRows();
    void swipeFailed(qint64 uid, std::exception_ptr failure);

    UserSite m_site;
    std::optional<MailBox> m_box;
    QString m_folder = QStringLiteral("INBOX");
    QList<MailFolder> m_folders;
    std::optional<Listing> m_listing;
    bool m_loading = true;
    bool m_startFailed = false;
    QString m_listError;
    QString m_searchText;
    QString m_field = QStringLiteral("all");
    bool m_searching = false;
    QList<qint64> m_selected;
    // Rows swiped away and not yet answered by a reload.
    QList<qint64> m_gone;
    quint64 m_generation = 0;
    KeyedListModel *m_rows;
};

// The mail tab of `site`, ready to push (or to show as the shell's tab).
PageOpen mailTab(state::Container &container, const UserSite &site);

}  // namespace qv
