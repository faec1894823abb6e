#pragma once
// The app's root: the start-up sequence and the root element that shows the router's pages.

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QQmlComponent;
class QTranslator;

namespace qv {
namespace engine {
class AppContext;
}
namespace state {
class Container;
}

// Root element of the interface: the root page in the engine's view, driven by the router of
// the app's one container.
class QuorvelApp : public QObject {
    Q_OBJECT
public:
    explicit QuorvelApp(engine::AppContext &context, QObject *parent = nullptr);
    ~QuorvelApp() override;

    state::Container &container() { return *m_container; }
    // The start-up after the root page loaded: the stored environment, push and its callbacks,
    // the version check, then the first route. Completes once the app is shown (or could not be).
    QCoro::Task<void> run();
    bool shown() const { return m_shown; }
    // Loads the root page, still without a router; false when it cannot be loaded.
    bool loadRoot();

Q_SIGNALS:
    void started(bool ok);

private:
    bool show();

    engine::AppContext &m_context;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QTranslator> m_translator;
    std::vector<std::unique_ptr<QQmlComponent>> m_preloads;
    bool m_loaded = false;
    bool m_shown = false;
};

// Builds the app into the engine's view; returns its handle, or null when it could not start.
void *startApp(engine::AppContext &context);
void stopApp(void *handle);

}  // namespace qv
