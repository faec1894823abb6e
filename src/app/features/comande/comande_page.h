#pragma once
// The kitchen display of a site: the open tickets of the member's departments as cards in
// masonry columns, oldest first, each moved on to its next step or printed on demand. While
// the page is seen (its tab shown, nothing over it, the app in front) it keeps the screen awake
// and reloads every 30 seconds; coming back to it reloads at once.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/keyed_list_model.h"
#include "base/stream.h"
#include "features/page/page_state.h"
#include "models/ticket.h"
#include "models/user_site.h"

namespace qv {

// The button of a ticket in its status, and the status the button moves it to.
struct ComandaStep {
    QString label;
    QString status;
    bool operator==(const ComandaStep &) const = default;
};
ComandaStep comandaNextStep(const QString &status);

// The waiting time on a card: "adesso" under a minute, else the minutes and " min".
QString comandaAgeLabel(int minutes);
// A line's quantity before its dish: "2×", "0.5×".
QString comandaQuantity(double quantity);
// The card's outline: orange while preparing, green when ready, the divider colour otherwise.
QColor comandaOutline(const QString &status);

class ComandePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(Face face READ face NOTIFY ticketsChanged)
    // The message of the failed and empty faces.
    Q_PROPERTY(QString message READ message NOTIFY ticketsChanged)
    // The page's width, which sets the number of columns.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY layoutChanged)
    // The cards, oldest first, each with the column it is dealt to and its place there: a card
    // that moves to another column keeps its delegate.
    Q_PROPERTY(qv::KeyedListModel *cards READ cards CONSTANT)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY layoutChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    enum Face { Loading, Failed, Empty, List };
    Q_ENUM(Face)

    static constexpr int kRefreshMs = 30'000;
    static constexpr double kMinColumnWidth = 380;

    static constexpr const char *kReadFailed = "Non riesco a leggere le comande.";
    static constexpr const char *kNothingToDo = "Nessuna comanda da preparare.";
    static constexpr const char *kAdvanceFailed = "Non sono riuscito ad aggiornare la comanda: riprova";
    static constexpr const char *kNoPrinter =
        "Nessuna stampante configurata per questo reparto: tocca l'icona stampante in alto.";
    static constexpr const char *kUnreachable = "Non raggiungo la stampante: è accesa e sulla stessa rete?";
    // The paper went out and only the mark failed: saying the printer is unreachable would
    // invite a second paper ticket.
    static constexpr const char *kPrintedNotMarked = "Comanda stampata, ma non sono riuscito a segnarla.";

    ComandePageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ComandePageState() override;

    const UserSite &site() const { return m_site; }
    Face face() const { return m_face; }
    QString message() const;
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    KeyedListModel *cards() const { return m_cards; }
    int columnCount() const { return m_columnCount; }
    bool refreshing() const { return m_refreshing; }

    // The tickets shown, oldest first.
    const QList<Ticket> &tickets() const { return m_tickets; }
    // The ticket ids of a column, top to bottom.
    QStringList columnIds(int column) const;
    // The time the cards' waiting times are counted to: moved on at every refresh.
    QDateTime now() const { return m_now; }
    bool isBusy(const QString &ticketId) const { return m_busy.contains(ticketId); }
    bool refreshTimerActive() const { return m_timer.isActive(); }
    bool holdsWakeLock() const { return m_live; }
    void setRefreshIntervalMs(int ms);  // tests

    // Moves the ticket on; its button is disabled until the local change is done.
    Q_INVOKABLE void avanza(const QString &ticketId, const QString &nextStatus);
    // Prints the ticket on its department's printer, then marks it printed.
    Q_INVOKABLE void stampa(const QString &ticketId);
    // "Riprova" of the failed and empty faces.
    Q_INVOKABLE void retry();
    // Pull to refresh: `refreshing` until the tickets were read again.
    Q_INVOKABLE void refresh();
    // The printer icon: behind the workstation lock, the station page.
    Q_INVOKABLE void openPrinters();
    // Starts the 30-second refresh again from now.
    void avvia();

    void pageClosed() override;

Q_SIGNALS:
    void ticketsChanged();
    void layoutChanged();
    void refreshingChanged();

private:
    void onTickets();
    void followActive();
    void reload();
    void rebuildRows();
    void showBusy(const QString &ticketId);
    void setRefreshing(bool on);
    QCoro::Task<void> advanceSteps(QString ticketId, QString nextStatus);
    QCoro::Task<void> printSteps(Ticket ticket);
    QCoro::Task<void> printersSteps();
    void say(const char *text);

    UserSite m_site;
    std::shared_ptr<const Clock> m_clock;
    QDateTime m_now;
    Subscription m_source;
    QList<Ticket> m_tickets;
    Face m_face = Loading;
    QSet<QString> m_busy;
    KeyedListModel *m_cards = nullptr;
    QTimer m_timer;
    qreal m_width = 0;
    int m_columnCount = 1;
    bool m_refreshing = false;
    bool m_live = false;      // holds the wake lock and runs the timer
    bool m_everLive = false;  // was seen before: becoming seen again is a return
    bool m_gateOpen = false;
};

// The kitchen display of `site`, ready to push.
PageOpen comandePage(state::Container &container, const UserSite &site);

}  // namespace qv
