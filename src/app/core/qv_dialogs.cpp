#include "qv_dialogs.h"

#include <QPointer>
#include <QQmlEngine>

#include "base/async.h"
#include "core/qv.h"
#include "core/qv_pickers.h"

namespace qv {

namespace detail {

struct DialogOutcome {
    Latch done;
    QVariant result;
};

namespace {

QCoro::Task<QVariant> awaitDialog(std::shared_ptr<DialogOutcome> outcome)
{
    co_await outcome->done;
    co_return outcome->result;
}

// Built outside the coroutines: GCC 12 mishandles initializer lists inside them.
QVariant alertButton(const QString &label, bool value, bool destructive = false, bool filled = false, QColor fill = {})
{
    return QVariantMap{{QStringLiteral("label"), label},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("destructive"), destructive},
                       {QStringLiteral("filled"), filled},
                       {QStringLiteral("fill"), fill.isValid() ? fill : QColor(Qt::transparent)}};
}

QVariantMap alertProps(const QString &title, const QString &text, const QVariantList &buttons)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}, {QStringLiteral("buttons"), buttons}};
}

}  // namespace
}  // namespace detail

QUrl alertDialogUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/core/QvAlertDialog.qml")); }
QUrl datePickerUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/core/QvDatePickerDialog.qml")); }
QUrl dateRangePickerUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/core/QvDateRangePickerDialog.qml")); }
QUrl timePickerUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/core/QvTimePickerDialog.qml")); }

QvDialogRequest::QvDialogRequest(Kind kind, QUrl component, QVariantMap props, bool dismissible,
                                 std::shared_ptr<detail::DialogOutcome> outcome, QvDialogs *owner)
    : QObject(owner),
      m_kind(kind),
      m_component(std::move(component)),
      m_props(std::move(props)),
      m_dismissible(dismissible),
      m_outcome(std::move(outcome)),
      m_owner(owner)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QvDialogRequest::~QvDialogRequest()
{
    // Whoever awaits it must not wait forever.
    if (m_outcome && !m_outcome->done.isSet())
        m_outcome->done.set();
}

bool QvDialogRequest::isFinished() const { return !m_outcome || m_outcome->done.isSet(); }

void QvDialogRequest::finish(const QVariant &result)
{
    if (isFinished())
        return;
    auto outcome = m_outcome;
    outcome->result = result;
    if (m_owner)
        m_owner->remove(this);
    deleteLater();
    // Last: the awaiting caller resumes now and may open the next one.
    outcome->done.set();
}

void QvDialogRequest::dismiss()
{
    // A sheet's `leaveGuard` (a page state) may keep it open, as it keeps its page.
    if (m_dismissible && !covered() && guardMayLeave(m_props.value(QStringLiteral("leaveGuard")).value<QObject *>()))
        finish(QVariant());
}

void QvDialogRequest::addCover(int delta)
{
    const bool was = covered();
    m_covers += delta;
    if (was != covered()) {
        Q_EMIT coveredChanged();
        if (m_owner)
            Q_EMIT m_owner->shownCountChanged();
    }
}

QvDialogs::QvDialogs(QObject *parent) : QObject(parent) { QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership); }

QvDialogs::~QvDialogs()
{
    // The requests are our children; they release their awaiters as they go.
    for (QvDialogRequest *r : std::as_const(m_requests))
        r->m_owner = nullptr;
    // The model reads our list: it goes first, while the list is still there.
    delete m_model;
    m_model = nullptr;
}

QCoro::Task<QVariant> QvDialogs::open(QvDialogRequest::Kind kind, const QUrl &component, const QVariantMap &props,
                                      bool dismissible)
{
    // Not a coroutine: nothing of this object is touched once the caller waits.
    auto outcome = std::make_shared<detail::DialogOutcome>();
    append(new QvDialogRequest(kind, component, props, dismissible, outcome, this));
    return detail::awaitDialog(std::move(outcome));
}

QCoro::Task<void> QvDialogs::alert(QString title, QString text, QString button)
{
    QVariantList buttons;
    buttons.append(detail::alertButton(button, true));
    const QVariantMap props = detail::alertProps(title, text, buttons);
    co_await openDialog(alertDialogUrl(), props);
}

QCoro::Task<bool> QvDialogs::confirm(QString title, QString text, QString confirmLabel, QString cancelLabel, bool destructive)
{
    QVariantList buttons;
    buttons.append(detail::alertButton(cancelLabel, false));
    buttons.append(detail::alertButton(confirmLabel, true, destructive));
    const QVariantMap props = detail::alertProps(title, text, buttons);
    const QVariant result = co_await openDialog(alertDialogUrl(), props);
    co_return result.toBool();
}

QCoro::Task<bool> QvDialogs::confirmFilled(QString title, QString text, QString confirmLabel, QString cancelLabel, QColor fill)
{
    QVariantList buttons;
    buttons.append(detail::alertButton(cancelLabel, false));
    buttons.append(detail::alertButton(confirmLabel, true, false, true, fill));
    const QVariantMap props = detail::alertProps(title, text, buttons);
    const QVariant result = co_await openDialog(alertDialogUrl(), props);
    co_return result.toBool();
}

QCoro::Task<std::optional<QDate>> QvDialogs::pickDate(QDate first, QDate last, QDate initial, QDate today)
{
    auto *model = new QvDatePickerModel;
    model->setup(first, last, initial, todayOr(today));
    const QVariant result = co_await openOwning(datePickerUrl(), model);
    if (result.metaType() != QMetaType::fromType<QDate>() || !result.toDate().isValid())
        co_return std::nullopt;
    co_return result.toDate();
}

QCoro::Task<std::optional<DateRange>> QvDialogs::pickDateRange(QDate first, QDate last, DateRange initial, QDate today)
{
    auto *model = new QvDateRangePickerModel;
    model->setup(first, last, initial.start, initial.end, todayOr(today));
    const QVariant result = co_await openOwning(dateRangePickerUrl(), model);
    const QVariantMap range = result.toMap();
    const QVariant start = range.value(QStringLiteral("start"));
    const QVariant end = range.value(QStringLiteral("end"));
    if (start.metaType() != QMetaType::fromType<QDate>() || end.metaType() != QMetaType::fromType<QDate>())
        co_return std::nullopt;
    co_return DateRange{start.toDate(), end.toDate()};
}

QCoro::Task<std::optional<QTime>> QvDialogs::pickTime(QTime initial, int minuteStep)
{
    auto *model = new QvTimePickerModel;
    model->setup(initial, minuteStep);
    const QVariant result = co_await openOwning(timePickerUrl(), model);
    if (result.metaType() != QMetaType::fromType<QTime>() || !result.toTime().isValid())
        co_return std::nullopt;
    co_return result.toTime();
}

QCoro::Task<QVariant> QvDialogs::openOwning(const QUrl &component, QObject *model)
{
    auto outcome = std::make_shared<detail::DialogOutcome>();
    auto *request = new QvDialogRequest(QvDialogRequest::Dialog, component,
                                        {{QStringLiteral("model"), QVariant::fromValue(model)}}, true, outcome, this);
    model->setParent(request);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    append(request);
    return detail::awaitDialog(std::move(outcome));
}

QDate QvDialogs::todayOr(QDate given) const
{
    if (given.isValid() || !m_clock)
        return given;
    return m_clock->nowLocal().date();
}

void QvDialogs::closeAll()
{
    const auto open = m_requests;
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        (*it)->finish(QVariant());
}

int QvDialogs::shownCount() const
{
    int n = 0;
    for (const QvDialogRequest *r : m_requests)
        n += r->covered() ? 0 : 1;
    return n;
}

std::shared_ptr<void> QvDialogs::cover()
{
    QList<QPointer<QvDialogRequest>> covered;
    for (QvDialogRequest *r : std::as_const(m_requests)) {
        covered.append(r);
        r->addCover(1);
    }
    // The handle owns a token of its own, so that it tests true while it holds. A request
    // closed meanwhile is gone; the others show again.
    return std::shared_ptr<void>(new char(0), [covered](void *token) {
        delete static_cast<char *>(token);
        for (const QPointer<QvDialogRequest> &r : covered)
            if (r)
                r->addCover(-1);
    });
}

QList<QObject *> QvDialogs::requestObjects() const
{
    QList<QObject *> out;
    out.reserve(m_requests.size());
    for (QvDialogRequest *r : m_requests)
        out.append(r);
    return out;
}

void QvDialogs::append(QvDialogRequest *request)
{
    const int row = int(m_requests.size());
    m_model->beginInsertRows({}, row, row);
    m_requests.append(request);
    m_model->endInsertRows();
    Q_EMIT requestsChanged();
    Q_EMIT shownCountChanged();
}

void QvDialogs::remove(QvDialogRequest *request)
{
    const int row = int(m_requests.indexOf(request));
    if (row < 0)
        return;
    m_model->beginRemoveRows({}, row, row);
    m_requests.removeAt(row);
    m_model->endRemoveRows();
    Q_EMIT requestsChanged();
    Q_EMIT shownCountChanged();
}

QVariant QvDialogList::data(const QModelIndex &index, int role) const
{
    if (role != RequestRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return QVariant::fromValue(m_requests.at(index.row()));
}

}  // namespace qv
