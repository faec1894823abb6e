#pragma once
// Loading the app's QML in tests: a fresh engine that resolves the "Quorvel" module from the
// resources, an offscreen window so items lay out, and every warning treated as a failure.

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace qv::test {

// The URL of a file of the app's module, e.g. moduleUrl("RootPage.qml").
QUrl moduleUrl(const QString &pathInModule);

// Creates `url` with `initialProperties` in `engine`. A visual item is put into `window` (when
// given) before its bindings complete, then fills it and follows its resizes.
// Returns nullptr when the component fails; `errors` then gets the reasons.
std::unique_ptr<QObject> loadQml(QQmlEngine &engine, const QUrl &url, const QVariantMap &initialProperties = {},
                                 QQuickWindow *window = nullptr, QStringList *errors = nullptr);

// The first item named `objectName` in the visual tree under `root` (itself included), or null.
// Delegates of repeaters and loaders are found too: they are visual, not QObject, children.
QQuickItem *itemNamed(QQuickItem *root, const QString &objectName);
// Whether an item named `objectName` is under `root` and visible; false while none is made yet
// (a list's delegate before its model fills), so it can be waited for.
bool shownNamed(QQuickItem *root, const QString &objectName);

// Whether the keyboard's input in its window goes to `control` or to a part of it.
bool holdsFocus(QQuickItem *control);

// Whether the item holding the keyboard's focus in `window` shows the kit's focus ring.
bool focusRingShown(QQuickWindow *window);

// Whether the keyboard's focus reaches the item named `name` under `root` within 5 s, showing
// the focus ring when `ring` (a field has none) and no ring otherwise.
bool focusReaches(QQuickItem *root, const QString &name, bool ring);

// Writes `text` as the file `name` in `dir`; an empty URL when it cannot be written.
QUrl writeQml(const QTemporaryDir &dir, const QString &name, const QByteArray &text);

// Engine + offscreen window + the loaded object.
//   QmlLoad qml;                                   // arms QTest::failOnWarning for this test function
//   QObject *page = qml.load("RootPage.qml", {{"state", QVariant::fromValue(state)}});
//   QVERIFY2(page, qPrintable(qml.errorString()));
class QmlLoad {
public:
    enum class Warnings {
        Fail,     // any warning in the rest of the test function fails it (the normal case)
        Collect,  // warnings are only collected, for tests of the detection itself
    };

    explicit QmlLoad(Warnings mode = Warnings::Fail, QSize windowSize = {420, 860});
    ~QmlLoad();
    QmlLoad(const QmlLoad &) = delete;
    QmlLoad &operator=(const QmlLoad &) = delete;

    // A relative path names a file of the app's module; anything else is taken as a URL.
    QObject *load(const QString &pathOrUrl, const QVariantMap &initialProperties = {});
    QObject *load(const QUrl &url, const QVariantMap &initialProperties = {});
    // The module's page `pathInModule` with `pageState`, pushed on a StackView above an empty
    // first page as the shell pushes one; returns the StackView (its `depth` counts the pages).
    QQuickItem *loadPushed(const QString &pathInModule, QObject *pageState);

    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow *window() const { return m_window.get(); }
    QObject *object() const { return m_object.get(); }

    // Component errors of the last load plus every warning seen since construction.
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }
    bool clean() const { return m_errors.isEmpty() && m_warnings.isEmpty(); }
    QString errorString() const;

private:
    static void collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    Warnings m_mode;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_object;
    QStringList m_errors;
    QStringList m_warnings;
    QTemporaryDir m_frameDir;
    QtMessageHandler m_previousHandler = nullptr;
    QmlLoad *m_previousCollector = nullptr;
};

}  // namespace qv::test
