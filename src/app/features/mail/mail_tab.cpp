#include "mail_tab.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/mail_repository.h"
#include "features/mail/mail_compose_page.h"
#include "features/mail/mail_message_page.h"
#include "state/messaging_sources.h"

namespace qv {

namespace {

const QString kInbox = QStringLiteral("INBOX");
const QString kArchive = QStringLiteral("Archive");
const QString kTrash = QStringLiteral("Trash");

struct SearchField {
    const char *key;
    const char *label;
};
constexpr SearchField kFields[] = {
    {"all", "Tutto"}, {"subject", "Oggetto"}, {"from", "Mittente"}, {"to", "Destinatario"}, {"body", "Testo"}};

std::shared_ptr<MailRepository> repositoryOf(state::Container &c) { return c.read(mailRepositoryProvider); }

QVariantMap boxRow(const MailBox &box, bool current)
{
    const bool personal = box.scope() == QLatin1String("personal");
    return {{QStringLiteral("id"), box.id()},
            {QStringLiteral("icon"), personal ? QStringLiteral("person") : QStringLiteral("storefront")},
            {QStringLiteral("address"), box.address()},
            {QStringLiteral("detail"), box.siteName() + (personal ? QStringLiteral(" · personale") : QStringLiteral(" · condivisa"))},
            {QStringLiteral("current"), current}};
}

}  // namespace

QString mailAvatarLetter(const QString &label)
{
    if (label.isEmpty())
        return QStringLiteral("?");
    // A whole character: a surrogate pair or a letter with its marks stays one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, label);
    const qsizetype end = finder.toNextBoundary();
    return label.left(end > 0 ? end : label.size()).toUpper();
}

QString mailDayLabel(const QDateTime &date) { return date.isValid() ? dayLabel(date.toLocalTime()) : QString(); }

QList<MailBox> sortedMailboxes(QList<MailBox> boxes, const QString &siteId)
{
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const MailBox &b) { return !b.active(); }), boxes.end());
    std::stable_sort(boxes.begin(), boxes.end(), [&siteId](const MailBox &a, const MailBox &b) {
        const bool aHere = a.siteId() == siteId;
        const bool bHere = b.siteId() == siteId;
        if (aHere != bHere)
            return aHere;
        return a.address() < b.address();
    });
    return boxes;
}

QString folderChipLabel(const MailFolder &folder)
{
    return folder.unseen() >= 1 ? folder.name() + QStringLiteral(" (%1)").arg(folder.unseen()) : folder.name();
}

KeyedListModel::Row messageCardRow(const MailMessageMeta &meta, bool selected)
{
    return {{QStringLiteral("uid"), meta.uid()},
            {QStringLiteral("sender"), meta.from().label()},
            {QStringLiteral("subject"), meta.subject()},
            {QStringLiteral("snippet"), meta.snippet().value_or(QString())},
            {QStringLiteral("day"), mailDayLabel(meta.date())},
            {QStringLiteral("avatar"), mailAvatarLetter(meta.from().label())},
            {QStringLiteral("unread"), !meta.seen()},
            {QStringLiteral("flagged"), meta.flagged()},
            {QStringLiteral("attachments"), meta.hasAttachments()},
            {QStringLiteral("selected"), selected}};
}

MailTabState::MailTabState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_rows(new KeyedListModel({"uid", "sender", "subject", "snippet", "day", "avatar", "unread", "flagged",
                                 "attachments", "selected"},
                                "uid", this))
{
    bootstrap();
}

MailTabState::~MailTabState() = default;

QString MailTabState::subtitle() const { return m_box ? m_box->address() : QStringLiteral("Nessuna casella attiva"); }

QString MailTabState::view() const
{
    if (!m_box) {
        if (m_loading)
            return QStringLiteral("waiting");
        return m_startFailed ? QStringLiteral("startFailed") : QStringLiteral("noBox");
    }
    if (m_loading)
        return QStringLiteral("progress");
    if (!m_listError.isEmpty())
        return QStringLiteral("error");
    return listed().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString MailTabState::bodyText() const
{
    const QString v = view();
    if (v == QLatin1String("noBox"))
        return QStringLiteral("Nessuna casella email attiva.\nSi creano dal pannello web, sezione Mail del tuo sito.");
    if (v == QLatin1String("startFailed"))
        return QStringLiteral("Non riesco a caricare le caselle");
    if (v == QLatin1String("error"))
        return m_listError;
    if (v == QLatin1String("empty"))
        return QStringLiteral("Nessun messaggio qui.");
    return {};
}

const QList<MailMessageMeta> &MailTabState::listed() const
{
    static const QList<MailMessageMeta> none;
    return m_listing ? m_listing->list.messages() : none;
}

QVariantList MailTabState::folderChips() const
{
    QVariantList out;
    if (!m_box)
        return out;
    if (m_folders.isEmpty())
        return {QVariantMap{{QStringLiteral("path"), kInbox},
                            {QStringLiteral("label"), QStringLiteral("Posta in arrivo")},
                            {QStringLiteral("selected"), m_folder == kInbox}}};
    for (const MailFolder &f : m_folders)
        out.append(QVariantMap{{QStringLiteral("path"), f.path()},
                               {QStringLiteral("label"), folderChipLabel(f)},
                               {QStringLiteral("selected"), f.path() == m_folder}});
    return out;
}

QVariantList MailTabState::fieldChips() const
{
    QVariantList out;
    for (const SearchField &f : kFields)
        out.append(QVariantMap{{QStringLiteral("key"), QLatin1String(f.key)},
                               {QStringLiteral("label"), QString::fromUtf8(f.label)},
                               {QStringLiteral("selected"), m_field == QLatin1String(f.key)}});
    return out;
}

QString MailTabState::selectionLabel() const { return QStringLiteral("%1 selezionati").arg(m_selected.size()); }

bool MailTabState::canArchive() const { return (m_listing ? m_listing->folder : m_folder) != kArchive; }

QString MailTabState::deleteLabel() const
{
    return (m_listing ? m_listing->folder : m_folder) == kTrash ? QStringLiteral("Elimina definitivamente")
                                                               : QStringLiteral("Cestina");
}

void MailTabState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT listChanged();
}

void MailTabState::setSelected(QList<qint64> uids)
{
    if (uids == m_selected)
        return;
    const bool searchBox = searchBoxShown();
    m_selected = std::move(uids);
    showRows();
    Q_EMIT selectionChanged();
    if (searchBox != searchBoxShown())
        Q_EMIT searchChanged();
}

void MailTabState::showRows()
{
    QList<KeyedListModel::Row> rows;
    for (const MailMessageMeta &meta : listed())
        if (!m_gone.contains(meta.uid()))
            rows.append(messageCardRow(meta, m_selected.contains(meta.uid())));
    m_rows->setRows(std::move(rows));
}

void MailTabState::bootstrap()
{
    if (!shown() || m_box)
        return;
    m_startFailed = false;
    setLoading(true);
    Q_EMIT listChanged();
    start(bootstrapTask(), QStringLiteral("Caselle di posta"));
}

QCoro::Task<void> MailTabState::bootstrapTask()
{
    QPointer<MailTabState> self(this);
    std::shared_ptr<MailRepository> repository = repositoryOf(*m_container);
    QList<MailBox> boxes;
    try {
        auto reading = repository->myMailboxes();
        boxes = co_await std::move(reading);
    } catch (...) {
        if (!self || !shown())
            co_return;
        m_startFailed = true;
        m_loading = false;
        Q_EMIT listChanged();
        co_return;
    }
    if (!self || !shown())
        co_return;
    const QList<MailBox> sorted = sortedMailboxes(std::move(boxes), m_site.id());
    if (sorted.isEmpty()) {
        m_loading = false;
        Q_EMIT listChanged();
        co_return;
    }
    m_box = sorted.first();
    Q_EMIT boxChanged();
    refresh();
}

void MailTabState::refresh()
{
    if (!shown() || !m_box)
        return;
    m_listError.clear();
    m_loading = true;
    m_selected.clear();
    const quint64 generation = ++m_generation;
    const QString q = m_searchText.trimmed();
    showRows();
    Q_EMIT listChanged();
    Q_EMIT selectionChanged();
    Q_EMIT searchChanged();
    start(refreshTask(generation, *m_box, m_folder, m_field, q.isEmpty() ? std::nullopt : std::optional<QString>(q)),
          QStringLiteral("Elenco dei messaggi"));
}

QCoro::Task<void> MailTabState::refreshTask(quint64 generation, MailBox box, QString folder, QString field,
                                           std::optional<QString> query)
{
    QPointer<MailTabState> self(this);
    std::shared_ptr<MailRepository> repository = repositoryOf(*m_container);
    QList<MailFolder> folders;
    MailMessageList list;
    bool failed = false;
    try {
        auto readingFolders = repository->folders(box);
        folders = co_await std::move(readingFolders);
        auto readingList = repository->messages(box, folder, field, query);
        list = co_await std::move(readingList);
    } catch (...) {
        failed = true;
    }
    // Only the newest reload speaks: an older answer belongs to another folder or mailbox.
    if (!self || !shown() || generation != m_generation)
        co_return;
    m_loading = false;
    if (failed) {
        m_listError = QStringLiteral("Casella non raggiungibile: riprova");
    } else {
        m_folders = std::move(folders);
        m_listing = Listing{std::move(box), std::move(folder), std::move(list)};
        m_gone.clear();
    }
    showRows();
    Q_EMIT listChanged();
}

void MailTabState::switchBox()
{
    if (shown() && m_box)
        start(switchTask(), QStringLiteral("Cambia casella"));
}

QCoro::Task<void> MailTabState::switchTask()
{
    QPointer<MailTabState> self(this);
    QPointer<state::Container> c = m_container;
    std::shared_ptr<MailRepository> repository = repositoryOf(*c);
    QList<MailBox> boxes;
    try {
        auto reading = repository->myMailboxes();
        boxes = co_await std::move(reading);
    } catch (...) {
        co_return;
    }
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const MailBox &b) { return !b.active(); }), boxes.end());
    if (!self || !shown() || !c || boxes.isEmpty())
        co_return;
    QVariantList rows;
    for (const MailBox &b : std::as_const(boxes))
        rows.append(boxRow(b, m_box && b.id() == m_box->id()));
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto choosing = dialogs->openSheet(moduleFile("features/mail/MailBoxSheet.qml"), {{QStringLiteral("boxes"), rows}});
    const QVariant picked = co_await std::move(choosing);
    if (!self || !shown() || !picked.isValid() || picked.isNull())
        co_return;
    const QString id = picked.toString();
    if (m_box && m_box->id() == id)
        co_return;
    for (const MailBox &b : std::as_const(boxes))
        if (b.id() == id) {
            m_box = b;
            m_folder = kInbox;
            m_listing.reset();
            Q_EMIT boxChanged();
            refresh();
            co_return;
        }
}

void MailTabState::toggleSearch()
{
    m_searching = !m_searching;
    Q_EMIT searchChanged();
    if (!m_searching && !m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchChanged();
        refresh();
    }
}

void MailTabState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchChanged();
}

void MailTabState::submitSearch() { refresh(); }

void MailTabState::clearSearch()
{
    m_searchText.clear();
    Q_EMIT searchChanged();
    refresh();
}

void MailTabState::chooseField(const QString &key)
{
    if (key == m_field)
        return;
    m_field = key;
    Q_EMIT searchChanged();
    if (!m_searchText.trimmed().isEmpty())
        refresh();
}

void MailTabState::chooseFolder(const QString &path)
{
    m_folder = path;
    Q_EMIT listChanged();
    refresh();
}

void MailTabState::tap(qint64 uid)
{
    if (!shown() || !m_listing)
        return;
    if (selecting()) {
        QList<qint64> next = m_selected;
        if (next.contains(uid))
            next.removeAll(uid);
        else
            next.append(uid);
        setSelected(std::move(next));
        return;
    }
    auto waiting = openTask(mailMessagePage(*m_container, m_listing->box, m_listing->folder, uid));
    start(std::move(waiting), QStringLiteral("Messaggio"));
}

void MailTabState::longPress(qint64 uid)
{
    if (!m_selected.contains(uid))
        setSelected(m_selected + QList<qint64>{uid});
}

void MailTabState::clearSelection() { setSelected({}); }

void MailTabState::bulk(const QString &action)
{
    if (!shown() || !m_listing || m_selected.isEmpty())
        return;
    // The listing's mailbox and folder, and the uids as they stand now: a chip tapped while
    // the action runs changes none of them.
    start(bulkTask(action, m_listing->box, m_listing->folder, m_selected), QStringLiteral("Azione sui messaggi"));
}

QCoro::Task<void> MailTabState::bulkTask(QString action, MailBox box, QString folder, QList<qint64> uids)
{
    QPointer<MailTabState> self(this);
    std::shared_ptr<MailRepository> repository = repositoryOf(*m_container);
    setLoading(true);
    for (const qint64 uid : std::as_const(uids)) {
        try {
            if (action == QLatin1String("archive")) {
                auto t = repository->move(box, folder, uid);
                co_await std::move(t);
            } else if (action == QLatin1String("seen")) {
                auto t = repository->setSeen(box, folder, uid);
                co_await std::move(t);
            } else if (action == QLatin1String("flag")) {
                auto t = repository->setFlagged(box, folder, uid, true);
                co_await std::move(t);
            } else if (action == QLatin1String("delete")) {
                auto t = repository->remove(box, folder, uid);
                co_await std::move(t);
            }
        } catch (...) {
            // One message that fails does not stop the others.
        }
        if (!self || !shown())
            co_return;
    }
    refresh();
}

bool MailTabState::swipeArchive(qint64 uid)
{
    if (!shown() || !m_listing || selecting() || m_listing->folder == kArchive)
        return false;
    m_gone.append(uid);
    showRows();
    start(swipeTask(true, m_listing->box, m_listing->folder, uid), QStringLiteral("Archivia"));
    return true;
}

void MailTabState::swipeDelete(qint64 uid)
{
    if (!shown() || !m_listing || selecting())
        return;
    start(swipeTask(false, m_listing->box, m_listing->folder, uid), QStringLiteral("Elimina"));
}

QCoro::Task<void> MailTabState::swipeTask(bool archive, MailBox box, QString folder, qint64 uid)
{
    QPointer<MailTabState> self(this);
    QPointer<state::Container> c = m_container;
    std::shared_ptr<MailRepository> repository = repositoryOf(*c);
    if (!archive) {
        if (folder == kTrash) {
            std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
            auto asking = dialogs->confirm(QStringLiteral("Eliminare definitivamente?"), QString(), QStringLiteral("Elimina"),
                                           QStringLiteral("Annulla"), true);
            const bool yes = co_await std::move(asking);
            if (!self || !shown())
                co_return;
            if (!yes) {
                Q_EMIT rowRestored(uid);
                co_return;
            }
        }
        m_gone.append(uid);
        showRows();
    }
    std::exception_ptr failure;
    try {
        if (archive) {
            auto t = repository->move(box, folder, uid);
            co_await std::move(t);
        } else {
            auto t = repository->remove(box, folder, uid);
            co_await std::move(t);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !shown())
        co_return;
    if (failure)
        swipeFailed(uid, failure);
    refresh();
}

void MailTabState::swipeFailed(qint64 uid, std::exception_ptr failure)
{
    // The row comes back with the reload, and the user learns why it did.
    m_gone.removeAll(uid);
    showRows();
    Q_EMIT rowRestored(uid);
    m_container->read(snackbarProvider)->show(apiErrorMessage(failure));
}

void MailTabState::compose()
{
    if (shown() && m_box)
        start(openTask(mailComposePage(*m_container, MailComposeArgs{*m_box})), QStringLiteral("Scrivi"));
}

QCoro::Task<void> MailTabState::openTask(PageOpen page)
{
    QPointer<MailTabState> self(this);
    auto waiting = awaitPage(std::move(page));
    co_await std::move(waiting);
    if (self && shown())
        refresh();
}

void MailTabState::pageClosed() { PageState::pageClosed(); }

PageOpen mailTab(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/mail/MailTab.qml"), pageStateProperties(new MailTabState(container, site))};
}

}  // namespace qv
