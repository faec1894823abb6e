#include "features/assistant/assistant_page.h"

#include <QRegularExpression>

#include "core/api_client.h"
#include "core/config.h"
#include "core/links.h"
#include "core/qv_dialogs.h"
#include "data/assist_repository.h"
#include "features/screens/screen_registry.h"
#include "state/site_content_sources.h"

namespace qv {

namespace {

const QString kArticleFailure = QStringLiteral("Impossibile aprire la guida");

// The app's polling: a plain periodic timer.
class PlainPollTimer final : public AssistPollTimer {
public:
    explicit PlainPollTimer(QObject *parent) : AssistPollTimer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &AssistPollTimer::tick);
    }
    void start(int intervalMs) override
    {
        AssistPollTimer::start(intervalMs);
        m_timer.start(intervalMs);
    }
    void stop() override
    {
        AssistPollTimer::stop();
        m_timer.stop();
    }

private:
    QTimer m_timer;
};

bool sameAttachment(const AssistAttachment &a, const AssistAttachment &b)
{
    return a.name() == b.name() && a.mime() == b.mime() && a.kind() == b.kind();
}

// A path of either platform: its last segment after "/" or "\".
QString baseName(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.section(separators, -1);
}

}  // namespace

std::optional<QString> mimeForPath(const QString &fileName)
{
    static const std::pair<const char *, const char *> kEndings[] = {
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".png", "image/png"},
        {".webp", "image/webp"}, {".pdf", "application/pdf"},
    };
    const QString lower = fileName.toLower();
    for (const auto &[ending, mime] : kEndings)
        if (lower.endsWith(QLatin1String(ending)))
            return QString::fromLatin1(mime);
    return std::nullopt;
}

QUrl articleLink(const QString &address) { return webLink(address); }

AssistantPageState::AssistantPageState(state::Container &container, UserSite site, AssistPollTimer *pollTimer,
                                       QObject *parent)
    : PageState(container, parent), m_site(std::move(site)),
      m_messages(new KeyedListModel({"id", "author", "body", "isUser", "isOperator", "attachments", "articles", "chip",
                                     "chipLabel", "chipIcon", "typing"},
                                    "id", this)),
      m_poll(pollTimer ? pollTimer : new PlainPollTimer(this))
{
    m_poll->setParent(this);
    connect(m_poll, &AssistPollTimer::tick, this, &AssistantPageState::refresh);
    connect(this, &PageState::activeChanged, this, [this] {
        syncPolling();
        // Seen again while an answer is awaited: look at once rather than a tick later.
        if (active() && awaitingReply())
            refresh();
    });
}

AssistantPageState::~AssistantPageState() = default;

std::shared_ptr<AssistRepository> AssistantPageState::repository() const
{
    return m_container->read(assistRepositoryProvider);
}

void AssistantPageState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QVariantList AssistantPageState::pendingValue() const
{
    QVariantList out;
    for (int i = 0; i < m_pending.size(); ++i) {
        const AssistAttachment &a = m_pending[i];
        out.append(QVariantMap{{QStringLiteral("index"), i},
                               {QStringLiteral("name"), a.name()},
                               {QStringLiteral("isImage"), a.isImage()},
                               {QStringLiteral("url"), a.isImage() ? imageUrl(a.name()) : QString()}});
    }
    return out;
}

QString AssistantPageState::imageUrl(const QString &name) const
{
    if (!m_container)
        return {};
    return repository()->imageUrl(m_site.id(), name);
}

void AssistantPageState::setError(const QString &text)
{
    m_error = text;
    Q_EMIT changed();
}

void AssistantPageState::track(QCoro::Task<void> task, const QString &what)
{
    ++m_tasks;
    start(counted(QPointer<AssistantPageState>(this), std::move(task)), what);
}

QCoro::Task<void> AssistantPageState::counted(QPointer<AssistantPageState> self, QCoro::Task<void> task)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        --self->m_tasks;
        Q_EMIT self->idleChanged();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// --- reading ---------------------------------------------------------------------------------

void AssistantPageState::load()
{
    if (!shown() || m_readOut)
        return;
    track(loadThread(m_generation.next(), true), QStringLiteral("conversazione dell'assistente"));
}

void AssistantPageState::refresh()
{
    // One tick at a time, and none beside a send: the send's answer is the newer thread.
    if (!shown() || m_readOut || m_sending)
        return;
    track(loadThread(m_generation.next(), false), QStringLiteral("aggiornamento dell'assistente"));
}

QCoro::Task<void> AssistantPageState::loadThread(quint64 ticket, bool first)
{
    QPointer<AssistantPageState> self(this);
    m_readOut = true;
    std::optional<AssistThread> thread;
    QString failure;
    try {
        auto reading = repository()->thread(m_site.id());
        thread = co_await std::move(reading);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    m_readOut = false;
    if (!shown())
        co_return;
    if (!thread) {
        // A failed tick is passed over: the timer tries again.
        if (first)
            setError(failure);
        co_return;
    }
    // A send ran meanwhile: its answer is newer than this one.
    if (m_generation.isCurrent(ticket))
        store(std::move(*thread));
}

void AssistantPageState::store(AssistThread thread)
{
    QList<KeyedListModel::Row> rows;
    rows.reserve(thread.messages().size());
    for (const AssistMessage &m : thread.messages()) {
        QVariantList attachments;
        for (const AssistAttachment &a : m.attachments())
            attachments.append(QVariantMap{{QStringLiteral("name"), a.name()},
                                           {QStringLiteral("isImage"), a.isImage()},
                                           {QStringLiteral("url"), a.isImage() ? imageUrl(a.name()) : QString()}});
        QVariantList articles;
        for (const AssistArticle &a : m.articles())
            articles.append(QVariantMap{{QStringLiteral("title"), a.title()}, {QStringLiteral("url"), a.url()}});
        QString chip, chipLabel, chipIcon;
        if (const auto action = m.action()) {
            const bool confirm = *action == AssistAction::confirm;
            chip = confirm ? QStringLiteral("confirm") : QStringLiteral("module");
            chipLabel = confirm ? QStringLiteral("Sì, procedi") : QStringLiteral("Vai ai moduli");
            chipIcon = confirm ? QStringLiteral("check") : QStringLiteral("arrow_forward");
        }
        rows.append(KeyedListModel::Row{{QStringLiteral("id"), m.id()},
                                        {QStringLiteral("author"), m.author()},
                                        {QStringLiteral("body"), m.body()},
                                        {QStringLiteral("isUser"), m.isUser()},
                                        {QStringLiteral("isOperator"), m.isOperator()},
                                        {QStringLiteral("attachments"), attachments},
                                        {QStringLiteral("articles"), articles},
                                        {QStringLiteral("chip"), chip},
                                        {QStringLiteral("chipLabel"), chipLabel},
                                        {QStringLiteral("chipIcon"), chipIcon},
                                        {QStringLiteral("typing"), false}});
    }
    // The "typing" bubble is the list's last row while an answer is awaited, so it scrolls with
    // the messages.
    if (thread.awaitingReply())
        rows.append(KeyedListModel::Row{{QStringLiteral("id"), QStringLiteral("\u2026typing")},
                                        {QStringLiteral("author"), QString()},
                                        {QStringLiteral("body"), QString()},
                                        {QStringLiteral("isUser"), false},
                                        {QStringLiteral("isOperator"), false},
                                        {QStringLiteral("attachments"), QVariantList()},
                                        {QStringLiteral("articles"), QVariantList()},
                                        {QStringLiteral("chip"), QString()},
                                        {QStringLiteral("chipLabel"), QString()},
                                        {QStringLiteral("chipIcon"), QString()},
                                        {QStringLiteral("typing"), true}});
    m_thread = std::move(thread);
    m_messages->setRows(std::move(rows));
    Q_EMIT threadChanged();
    syncPolling();
    Q_EMIT scrollDownRequested();
}

void AssistantPageState::syncPolling()
{
    const bool wanted = shown() && active() && awaitingReply();
    if (wanted == m_poll->running())
        return;
    if (wanted)
        m_poll->start(kPollMs);
    else
        m_poll->stop();
    Q_EMIT threadChanged();
}

// --- sending ---------------------------------------------------------------------------------

void AssistantPageState::send(const QString &preset)
{
    if (!shown())
        return;
    const bool isPreset = !preset.trimmed().isEmpty();
    const QString body = (isPreset ? preset : m_text).trimmed();
    const QList<AssistAttachment> attachments = isPreset ? QList<AssistAttachment>() : m_pending;
    if (body.isEmpty() && attachments.isEmpty())
        return;
    if (m_sending || m_uploading)
        return;
    m_sending = true;
    m_error.clear();
    Q_EMIT flagsChanged();
    Q_EMIT changed();
    // The reads still out answer an older thread than this send will.
    const quint64 ticket = m_generation.next();
    track(sendTask(body, attachments, isPreset, m_text, ticket), QStringLiteral("messaggio all'assistente"));
}

QCoro::Task<void> AssistantPageState::sendTask(QString body, QList<AssistAttachment> attachments, bool preset,
                                               QString typed, quint64 ticket)
{
    QPointer<AssistantPageState> self(this);
    std::optional<AssistThread> thread;
    QString failure;
    try {
        auto sending = repository()->send(m_site.id(), body, attachments);
        thread = co_await std::move(sending);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self || !shown())
        co_return;
    if (thread) {
        if (!preset) {
            // What changed during the send stays: text typed meanwhile, an upload that ended.
            if (m_text == typed)
                setText(QString());
            for (const AssistAttachment &sent : attachments) {
                for (int i = 0; i < m_pending.size(); ++i) {
                    if (sameAttachment(m_pending[i], sent)) {
                        m_pending.removeAt(i);
                        break;
                    }
                }
            }
        }
        if (m_generation.isCurrent(ticket))
            store(std::move(*thread));
    } else {
        setError(failure);
    }
    m_sending = false;
    Q_EMIT flagsChanged();
}

// --- attaching -------------------------------------------------------------------------------

void AssistantPageState::openAttachMenu()
{
    if (!shown() || !attachEnabled() || m_menuOpen)
        return;
    track(attachTask(), QStringLiteral("allegato"));
}

QCoro::Task<void> AssistantPageState::attachTask()
{
    QPointer<AssistantPageState> self(this);
    std::shared_ptr<QvDialogs> dialogs = m_container->read(dialogsProvider);
    m_menuOpen = true;
    auto choosing = dialogs->openSheet(moduleFile("features/assistant/AttachSheet.qml"));
    const QVariant chosen = co_await std::move(choosing);
    if (!self)
        co_return;
    m_menuOpen = false;
    if (!shown() || chosen.metaType() != QMetaType::fromType<QString>())
        co_return;
    const QString choice = chosen.toString();
    if (choice == QLatin1String("pdf")) {
        auto picking = pickFileTask();
        co_await std::move(picking);
    } else if (choice == QLatin1String("camera") || choice == QLatin1String("gallery")) {
        auto picking = pickImageTask(choice == QLatin1String("camera") ? PictureSource::camera : PictureSource::gallery);
        co_await std::move(picking);
    }
}

void AssistantPageState::pickImage(PictureSource source)
{
    if (shown())
        track(pickImageTask(source), QStringLiteral("immagine"));
}

void AssistantPageState::pickFile()
{
    if (shown())
        track(pickFileTask(), QStringLiteral("documento"));
}

void AssistantPageState::uploadPath(const QString &path, const QString &fileName, const QString &mime)
{
    if (shown())
        track(uploadTask(path, fileName, mime), QStringLiteral("caricamento dell'allegato"));
}

QCoro::Task<void> AssistantPageState::pickImageTask(PictureSource source)
{
    QPointer<AssistantPageState> self(this);
    std::shared_ptr<AssistPicker> picker = m_container->read(assistPickerProvider);
    std::optional<QString> path;
    try {
        auto picking = picker->pickImage(source, kPictureSide, kPictureSide, kPictureQuality);
        path = co_await std::move(picking);
    } catch (...) {
        if (self && self->shown())
            self->setError(apiErrorMessage(std::current_exception()));
        co_return;
    }
    if (!self || !shown() || !path || path->isEmpty())
        co_return;
    const QString fileName = baseName(*path);
    auto uploading = uploadTask(*path, fileName, mimeForPath(fileName).value_or(QStringLiteral("image/jpeg")));
    co_await std::move(uploading);
}

QCoro::Task<void> AssistantPageState::pickFileTask()
{
    QPointer<AssistantPageState> self(this);
    std::shared_ptr<AssistPicker> picker = m_container->read(assistPickerProvider);
    std::optional<PickedDocument> file;
    try {
        auto picking = picker->pickFile(QStringList{QStringLiteral("pdf")});
        file = co_await std::move(picking);
    } catch (...) {
        if (self && self->shown())
            self->setError(apiErrorMessage(std::current_exception()));
        co_return;
    }
    if (!self || !shown() || !file || file->path.isEmpty())
        co_return;
    auto uploading = uploadTask(file->path, file->name, QStringLiteral("application/pdf"));
    co_await std::move(uploading);
}

QCoro::Task<void> AssistantPageState::uploadTask(QString path, QString fileName, QString mime)
{
    // Counted again here: the list may have filled while a picker was open.
    if (!canAttach() || m_uploading)
        co_return;
    QPointer<AssistantPageState> self(this);
    m_uploading = true;
    m_error.clear();
    Q_EMIT flagsChanged();
    Q_EMIT changed();
    std::optional<AssistAttachment> attachment;
    QString failure;
    try {
        auto uploading = repository()->uploadAttachment(m_site.id(), path, fileName, mime);
        attachment = co_await std::move(uploading);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self || !shown())
        co_return;
    if (attachment && canAttach())
        m_pending.append(*attachment);
    else if (!attachment)
        setError(failure);
    m_uploading = false;
    Q_EMIT flagsChanged();
}

void AssistantPageState::removePending(int index)
{
    if (index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    Q_EMIT flagsChanged();
}

// --- links -----------------------------------------------------------------------------------

void AssistantPageState::openArticle(const QString &address)
{
    if (!shown())
        return;
    const QUrl url = articleLink(address);
    if (url.isEmpty()) {
        setError(kArticleFailure);
        return;
    }
    track(articleTask(url), QStringLiteral("guida"));
}

QCoro::Task<void> AssistantPageState::articleTask(QUrl url)
{
    QPointer<AssistantPageState> self(this);
    auto opening = launchLink(m_container->read(channelsProvider), url);
    const bool opened = co_await std::move(opening);
    if (!opened && self && self->shown())
        self->setError(kArticleFailure);
}

void AssistantPageState::openImage(const QString &address)
{
    if (shown())
        openPage({moduleFile("features/assistant/ImageViewer.qml"), {{QStringLiteral("address"), address}}});
}

void AssistantPageState::openModules()
{
    if (shown())
        openPage(openScreen(Screen::Modules, *m_container, m_site));
}

void AssistantPageState::pageClosed()
{
    m_poll->stop();
    m_generation.invalidate();
    PageState::pageClosed();
}

PageOpen assistantPage(state::Container &container, const UserSite &site)
{
    auto *state = new AssistantPageState(container, site);
    state->load();
    return {moduleFile("features/assistant/AssistantPage.qml"), pageStateProperties(state)};
}

}  // namespace qv
