#pragma once
// Modal bottom sheets and dialogs that hand a result back to an awaiting C++ caller.
//
//   const QVariant picked = co_await dialogs.openSheet(QUrl("qrc:/Quorvel/features/x/XSheet.qml"), {{"site", id}});
//
// The QML host at the window's root (QvDialogHost) shows every open request, bottom first,
// with the component created with `props` plus `request`; the component calls
// `request.finish(value)` to close. Dismissing (scrim, Esc) finishes with null.

#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "core/config.h"

namespace qv {

namespace detail {
struct DialogOutcome;
}

class QvDialogs;

class QvDialogRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through QvDialogs")
    Q_PROPERTY(QUrl component READ component CONSTANT)
    Q_PROPERTY(QVariantMap props READ props CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    // Hidden under a page pushed over it (QvDialogs::cover); it stays open meanwhile.
    Q_PROPERTY(bool covered READ covered NOTIFY coveredChanged)
public:
    // Plain: a component that draws itself, such as a system picker window, over the scrim
    // with no frame of the kit around it.
    enum Kind { Sheet, Dialog, Plain };
    Q_ENUM(Kind)

    QvDialogRequest(Kind kind, QUrl component, QVariantMap props, bool dismissible,
                    std::shared_ptr<detail::DialogOutcome> outcome, QvDialogs *owner);
    ~QvDialogRequest() override;

    QUrl component() const { return m_component; }
    QVariantMap props() const { return m_props; }
    Kind kind() const { return m_kind; }
    bool dismissible() const { return m_dismissible; }
    bool isFinished() const;
    bool covered() const { return m_covers > 0; }

    // Closes with `result`; later calls are ignored.
    Q_INVOKABLE void finish(const QVariant &result);
    // Closes with null, when the request may be dismissed and its props' "leaveGuard" (a page
    // state) lets it go.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void coveredChanged();

private:
    friend class QvDialogs;
    void addCover(int delta);

    Kind m_kind;
    QUrl m_component;
    QVariantMap m_props;
    bool m_dismissible;
    std::shared_ptr<detail::DialogOutcome> m_outcome;
    QvDialogs *m_owner;
    int m_covers = 0;
};

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange &o) const { return start == o.start && end == o.end; }
};

// The open requests, bottom first, as a list model: opening or closing one adds or removes
// only its own row, so the views of the others (a sheet under a picker) stay as they are.
class QvDialogList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the requests of QvDialogs")
public:
    enum Role { RequestRole = Qt::UserRole + 1 };
    explicit QvDialogList(const QList<QvDialogRequest *> &requests, QObject *parent)
        : QAbstractListModel(parent), m_requests(requests)
    {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_requests.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{RequestRole, "request"}}; }

private:
    friend class QvDialogs;
    const QList<QvDialogRequest *> &m_requests;
};

class QvDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app, from the container")
    Q_PROPERTY(QList<QObject *> requests READ requestObjects NOTIFY requestsChanged)
    // What a view repeats over (one delegate per request, kept while others come and go).
    Q_PROPERTY(qv::QvDialogList *model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY requestsChanged)
    // The open requests not covered by a page.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged)
public:
    explicit QvDialogs(QObject *parent = nullptr);
    ~QvDialogs() override;

    // The result the component finished with; null when dismissed or when the app closed it.
    QCoro::Task<QVariant> open(QvDialogRequest::Kind kind, const QUrl &component, const QVariantMap &props = {},
                               bool dismissible = true);
    QCoro::Task<QVariant> openSheet(const QUrl &component, const QVariantMap &props = {}, bool dismissible = true)
    {
        return open(QvDialogRequest::Sheet, component, props, dismissible);
    }
    QCoro::Task<QVariant> openDialog(const QUrl &component, const QVariantMap &props = {}, bool dismissible = true)
    {
        return open(QvDialogRequest::Dialog, component, props, dismissible);
    }

    // A message with one button; completes when it is closed.
    QCoro::Task<void> alert(QString title, QString text, QString button);
    // Two buttons: true for `confirmLabel`, false for `cancelLabel` or a dismissal.
    QCoro::Task<bool> confirm(QString title, QString text, QString confirmLabel, QString cancelLabel, bool destructive = false);
    // The same with the confirming button filled: in `fill`, or the theme's own filled colour
    // when `fill` is not valid.
    QCoro::Task<bool> confirmFilled(QString title, QString text, QString confirmLabel, QString cancelLabel, QColor fill = {});
    // The pickers; nullopt when cancelled. An initial value outside the range is clamped.
    // Without `today` the clock's local date is today (it opens the month and rings the day).
    QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial, QDate today = {});
    QCoro::Task<std::optional<DateRange>> pickDateRange(QDate first, QDate last, DateRange initial = {}, QDate today = {});
    QCoro::Task<std::optional<QTime>> pickTime(QTime initial, int minuteStep = 1);

    QList<QvDialogRequest *> requests() const { return m_requests; }
    int count() const { return int(m_requests.size()); }
    int shownCount() const;
    QvDialogList *model() const { return m_model; }
    QvDialogRequest *top() const { return m_requests.isEmpty() ? nullptr : m_requests.constLast(); }
    // Closes every open request with null (sign-out, a change of site).
    Q_INVOKABLE void closeAll();

    // Hides every request open now until the returned handle goes; requests opened later show
    // as usual. The pages' navigators lie under the dialog layer, so a page pushed from a sheet
    // covers the sheet this way while it is shown (the sheet stays open and awaited).
    std::shared_ptr<void> cover();

    void setClock(std::shared_ptr<const Clock> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void requestsChanged();
    void shownCountChanged();

private:
    friend class QvDialogRequest;
    QList<QObject *> requestObjects() const;
    // A kit dialog whose C++ model (handed to QML as "model") lives as long as the request.
    QCoro::Task<QVariant> openOwning(const QUrl &component, QObject *model);
    void remove(QvDialogRequest *request);
    QDate todayOr(QDate given) const;
    void append(QvDialogRequest *request);

    QList<QvDialogRequest *> m_requests;
    QvDialogList *m_model = new QvDialogList(m_requests, this);
    std::shared_ptr<const Clock> m_clock;
};

inline const state::Provider<std::shared_ptr<QvDialogs>> dialogsProvider{"dialogsProvider", [](state::Ref ref) {
                                                                             auto dialogs = std::make_shared<QvDialogs>();
                                                                             dialogs->setClock(ref.read(clockProvider));
                                                                             return dialogs;
                                                                         }};

// The component URLs of the kit's own dialogs.
QUrl alertDialogUrl();
QUrl datePickerUrl();
QUrl dateRangePickerUrl();
QUrl timePickerUrl();

}  // namespace qv
