#include "features/page/page_state.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTimer>

#include "base/async.h"
#include "core/api_client.h"
#include "core/qv_dialogs.h"

namespace qv {

// One awaited page: its result, its end, and the dialogs hidden under it.
struct PageState::Awaited {
    detail::Latch done;
    QVariant result;
    std::shared_ptr<void> cover;
};

namespace {

// Ends the wait on the event loop's next turn: the page's end comes from inside its item's
// destruction, where nothing else should run.
void settle(const std::shared_ptr<PageState::Awaited> &awaited)
{
    QTimer::singleShot(0, [awaited] { awaited->done.set(); });
}

}  // namespace

PageState::PageState(state::Container &container, QObject *parent) : QObject(parent), m_container(&container)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            setActiveParts(m_active, state == Qt::ApplicationActive, m_covered);
        });
    }
}

PageState::~PageState() = default;

void PageState::pageClosed()
{
    const bool wasActive = active();
    const bool first = !m_closed;
    m_closed = true;
    m_heldCovers.clear();
    if (wasActive)
        Q_EMIT activeChanged();
    if (first)
        Q_EMIT closed();
}

void PageState::setActive(bool active) { setActiveParts(active, m_appActive, m_covered); }

void PageState::setCovered(bool covered) { setActiveParts(m_active, m_appActive, covered); }

void PageState::setActiveParts(bool shell, bool app, bool covered)
{
    const bool was = active();
    m_active = shell;
    m_appActive = app;
    m_covered = covered;
    const bool now = active();
    // Seen again: the sheets hidden under a page it awaited show once more.
    if (now)
        m_heldCovers.clear();
    if (was != now)
        Q_EMIT activeChanged();
}

void PageState::openPage(const PageOpen &page)
{
    if (!shown() || page.page.isEmpty())
        return;
    adoptPage(this, page);
    if (m_host)
        m_host->openPage(page);
    else
        Q_EMIT pageRequested(page.page, page.properties, 0);
}

QCoro::Task<QVariant> PageState::awaitPage(PageOpen page)
{
    // Not a coroutine: nothing of this object is touched once the caller waits.
    auto awaited = std::make_shared<Awaited>();
    if (!shown() || page.page.isEmpty()) {
        settle(awaited);
        return awaitPushed(this, awaited);
    }
    adoptPage(this, page);
    if (m_host)
        return m_host->awaitPage(std::move(page));
    awaited->cover = m_container->read(dialogsProvider)->cover();
    // The pushed page's state hands its result over as it sets it: the state may be gone by
    // the time its item is.
    if (auto *pushed = qobject_cast<PageState *>(page.properties.value(QStringLiteral("pageState")).value<QObject *>())) {
        std::weak_ptr<Awaited> weak = awaited;
        connect(pushed, &PageState::resultSet, pushed, [weak](const QVariant &result) {
            if (auto a = weak.lock())
                a->result = result;
        });
    }
    const int ticket = m_nextTicket++;
    m_awaited.insert(ticket, awaited);
    Q_EMIT pageRequested(page.page, page.properties, ticket);
    // Nobody pushed it (no stack, or the stack still moving): nothing to wait for.
    if (m_awaited.remove(ticket))
        settle(awaited);
    return awaitPushed(this, awaited);
}

QCoro::Task<QVariant> PageState::awaitPushed(QPointer<PageState> self, std::shared_ptr<Awaited> awaited)
{
    co_await awaited->done;
    // A page that is not seen now (its tab left while the pushed page was shown) keeps its
    // sheets hidden until it is seen again.
    if (awaited->cover && self && !self->m_closed && !self->active())
        self->m_heldCovers.append(std::move(awaited->cover));
    awaited->cover.reset();
    co_return awaited->result;
}

void PageState::pagePushed(int ticket, QObject *page)
{
    const std::shared_ptr<Awaited> awaited = m_awaited.take(ticket);
    if (!awaited)
        return;
    if (!page) {
        settle(awaited);
        return;
    }
    connect(page, &QObject::destroyed, [awaited] { settle(awaited); });
}

void PageState::closeWith(const QVariant &result)
{
    if (m_closed)
        return;
    Q_EMIT resultSet(result);
    Q_EMIT closeRequested();
}

QCoro::Task<void> PageState::run(Action action)
{
    return runShared(QPointer<PageState>(this), std::make_shared<Action>(std::move(action)));
}

QCoro::Task<void> PageState::runShared(QPointer<PageState> page, std::shared_ptr<Action> action)
{
    if (!page || page->m_busy)
        co_return;
    page->m_busy = true;
    page->m_error.clear();
    Q_EMIT page->changed();
    std::exception_ptr failure;
    try {
        co_await (*action)();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page || !page->shown()) {
        if (failure)
            diagnostic(QStringLiteral("Pagina chiusa: ") + describeException(failure));
        co_return;
    }
    if (failure)
        page->m_error = apiErrorMessage(failure);
    page->m_busy = false;
    Q_EMIT page->changed();
}

void PageState::start(QCoro::Task<void> task, const QString &what) { fireAndForget(std::move(task), what); }

QUrl moduleFile(const char *path) { return QUrl(QStringLiteral("qrc:/Quorvel/") + QLatin1String(path)); }

PageState *pageStateOf(const PageOpen &page)
{
    return qobject_cast<PageState *>(page.properties.value(QStringLiteral("pageState")).value<QObject *>());
}

void adoptPage(QObject *owner, const PageOpen &page)
{
    PageState *state = pageStateOf(page);
    if (!state || !owner || state->parent())
        return;
    // A parent keeps the view's garbage collector off the state; it goes once its page has.
    state->setParent(owner);
    QObject::connect(state, &PageState::closed, state, &QObject::deleteLater);
}

QVariantMap pageStateProperties(QObject *state)
{
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    return QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

}  // namespace qv
