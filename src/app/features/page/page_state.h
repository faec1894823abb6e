#pragma once
// What every screen's state class shares: the busy flag, the error line, one action at a time,
// the page-alive guard, the request to open another page and the shown flag of a tab page; and
// the one way to declare a screen's route and a page ready to push.
//
// The base is named with its namespace: Qt 6.4's type registrar finds only qualified base names,
// and QML would not see the base's properties.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

// A page and its initial properties, ready for StackView.push(page, properties).
struct PageOpen {
    QUrl page;
    QVariantMap properties;
    bool operator==(const PageOpen &) const = default;
};

class PageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the screens' states")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    // False while the page is kept but not seen: a tab page behind another tab or under a pushed
    // page, or the app not in the foreground. Periodic work runs only while it is true.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    explicit PageState(state::Container &container, QObject *parent = nullptr);
    ~PageState() override;

    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }
    bool active() const { return m_active && !m_closed; }
    // Set by whoever shows the page (the shell for its tabs).
    void setActive(bool active);

    // The page went away: answers that arrive later change nothing.
    Q_INVOKABLE virtual void pageClosed();
    // Whether the page may be left from its header's back button (a page binds its state as
    // its `leaveGuard`); a screen with work to keep says no.
    Q_INVOKABLE virtual bool mayLeave() { return true; }

    // Asks the navigation stack that shows this page to push `page` (PageLife.qml, or the shell
    // for its tab pages).
    void openPage(const PageOpen &page);

Q_SIGNALS:
    void changed();
    void activeChanged();
    void pageRequested(const QUrl &page, const QVariantMap &properties);

protected:
    using Action = std::function<QCoro::Task<void>()>;
    // Runs `action` behind the busy flag with the error line cleared; its failure becomes the
    // error line, or a console line once the page is gone. Not a coroutine itself, so a lambda
    // handed straight in is safe from GCC 12's double destruction.
    QCoro::Task<void> run(Action action);
    // Starts `task` without waiting; a failure that escapes it is written to the console.
    void start(QCoro::Task<void> task, const QString &what);
    // The page is still shown and its container alive.
    bool shown() const { return !m_closed && m_container; }

    QPointer<state::Container> m_container;
    bool m_busy = false;
    QString m_error;
    bool m_closed = false;

private:
    bool m_active = true;
    static QCoro::Task<void> runShared(QPointer<PageState> page, std::shared_ptr<Action> action);
};

// A route: its path, its QML page, and the page's initial properties (its state object, made
// per visit).
struct PageRoute {
    QString path;
    QUrl page;
    std::function<QVariantMap(state::Container &)> properties;
};

// A file of the QML module, by its path under src/app.
QUrl moduleFile(const char *path);

// {"pageState": state}; the state belongs to the page that binds it.
QVariantMap pageStateProperties(QObject *state);

// The route of a screen whose state class `State` is made from the container.
template<class State>
PageRoute pageRoute(const QString &path, const char *qmlFile)
{
    return {path, moduleFile(qmlFile), [](state::Container &c) { return pageStateProperties(new State(c)); }};
}

}  // namespace qv
