#include "features/page/page_state.h"

#include <QQmlEngine>

#include "base/async.h"
#include "core/api_client.h"

namespace qv {

PageState::PageState(state::Container &container, QObject *parent) : QObject(parent), m_container(&container) {}

PageState::~PageState() = default;

void PageState::pageClosed()
{
    const bool wasActive = active();
    m_closed = true;
    if (wasActive)
        Q_EMIT activeChanged();
}

void PageState::setActive(bool active)
{
    if (active == m_active)
        return;
    const bool was = this->active();
    m_active = active;
    if (was != this->active())
        Q_EMIT activeChanged();
}

void PageState::openPage(const PageOpen &page)
{
    if (shown() && !page.page.isEmpty())
        Q_EMIT pageRequested(page.page, page.properties);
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

QVariantMap pageStateProperties(QObject *state)
{
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    return QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

}  // namespace qv
