#include "qml_test.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <utility>

namespace qv::test {

namespace {

// The innermost live Collect-mode QmlLoad (tests run on one thread).
QmlLoad *g_collector = nullptr;

QStringList describe(const QList<QQmlError> &errors)
{
    QStringList out;
    for (const QQmlError &error : errors)
        out.append(error.toString());
    return out;
}

}  // namespace

QUrl moduleUrl(const QString &pathInModule) { return QUrl(QStringLiteral("qrc:/Quorvel/") + pathInModule); }

std::unique_ptr<QObject> loadQml(QQmlEngine &engine, const QUrl &url, const QVariantMap &initialProperties, QQuickWindow *window,
                                 QStringList *errors)
{
    QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
    if (component.isLoading()) {
        // Only remote files load asynchronously; wait for them rather than fail.
        if (!QTest::qWaitFor([&component]() { return !component.isLoading(); }, 5000)) {
            if (errors)
                errors->append(QStringLiteral("%1: still loading after 5 s").arg(url.toString()));
            return nullptr;
        }
    }
    if (component.isError()) {
        if (errors)
            errors->append(describe(component.errors()));
        return nullptr;
    }

    std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
    if (!object) {
        if (errors)
            errors->append(describe(component.errors()));
        return nullptr;
    }
    if (!initialProperties.isEmpty())
        component.setInitialProperties(object.get(), initialProperties);
    // Into the window before completion, so "parent" bindings see their real parent.
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (item && window)
        item->setParentItem(window->contentItem());
    component.completeCreate();
    if (component.isError()) {
        if (errors)
            errors->append(describe(component.errors()));
        return nullptr;
    }
    if (item && window) {
        // Pages fill their container in the app; here the window is the container.
        item->setSize(window->size());
        QObject::connect(window, &QWindow::widthChanged, item, [item](int w) { item->setWidth(w); });
        QObject::connect(window, &QWindow::heightChanged, item, [item](int h) { item->setHeight(h); });
    }
    return object;
}

QmlLoad::QmlLoad(Warnings mode, QSize windowSize) : m_mode(mode), m_engine(std::make_unique<QQmlEngine>())
{
    if (m_mode == Warnings::Fail) {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    } else {
        m_engine->setOutputWarningsToStandardError(false);
        m_previousCollector = std::exchange(g_collector, this);
        m_previousHandler = qInstallMessageHandler(&QmlLoad::collectMessage);
    }
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(),
                     [this](const QList<QQmlError> &warnings) { m_warnings.append(describe(warnings)); });
    m_engine->addImportPath(QStringLiteral("qrc:/"));

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(windowSize);
}

QmlLoad::~QmlLoad()
{
    m_object.reset();
    m_window.reset();
    m_engine.reset();
    if (m_mode == Warnings::Collect) {
        qInstallMessageHandler(m_previousHandler);
        g_collector = m_previousCollector;
    }
}

QObject *QmlLoad::load(const QString &pathOrUrl, const QVariantMap &initialProperties)
{
    const bool isUrl = pathOrUrl.contains(QLatin1Char(':'));
    return load(isUrl ? QUrl(pathOrUrl) : moduleUrl(pathOrUrl), initialProperties);
}

QObject *QmlLoad::load(const QUrl &url, const QVariantMap &initialProperties)
{
    m_object.reset();
    m_errors.clear();

    // A root that is itself a window is shown as it is; anything else goes into ours.
    m_object = loadQml(*m_engine, url, initialProperties, m_window.get(), &m_errors);
    QQuickWindow *shown = qobject_cast<QQuickWindow *>(m_object.get());
    if (!shown && m_object)
        shown = m_window.get();
    if (shown) {
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            m_errors.append(QStringLiteral("window not exposed"));
        // Let pending polish, layout and deferred bindings run.
        QCoreApplication::processEvents();
    }
    return m_object.get();
}

QString QmlLoad::errorString() const { return (m_errors + m_warnings).join(QLatin1Char('\n')); }

void QmlLoad::collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!g_collector)
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_collector->m_warnings.append(message);
    else if (g_collector->m_previousHandler)
        g_collector->m_previousHandler(type, context, message);
}

QQuickItem *itemNamed(QQuickItem *root, const QString &objectName)
{
    if (!root || root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *hit = itemNamed(child, objectName))
            return hit;
    return nullptr;
}

bool shownNamed(QQuickItem *root, const QString &objectName)
{
    const QQuickItem *item = itemNamed(root, objectName);
    return item && item->isVisible();
}

QQuickItem *QmlLoad::loadPushed(const QString &pathInModule, QObject *pageState)
{
    const QUrl frame = writeQml(m_frameDir, QStringLiteral("PushedFrame.qml"), R"(
import QtQuick
import QtQuick.Controls.Basic
StackView {
    id: stack
    required property url page
    required property QtObject state
    initialItem: Item {}
    Component.onCompleted: stack.push(stack.page, { pageState: stack.state }, StackView.Immediate)
}
)");
    return qobject_cast<QQuickItem *>(
        load(frame, {{QStringLiteral("page"), moduleUrl(pathInModule)}, {QStringLiteral("state"), QVariant::fromValue(pageState)}}));
}

bool holdsFocus(QQuickItem *control)
{
    QQuickItem *active = control && control->window() ? control->window()->activeFocusItem() : nullptr;
    return active && (active == control || control->isAncestorOf(active));
}

bool focusRingShown(QQuickWindow *window)
{
    QQuickItem *ring = itemNamed(window ? window->activeFocusItem() : nullptr, QStringLiteral("focusRing"));
    return ring && ring->isVisible();
}

bool focusReaches(QQuickItem *root, const QString &name, bool ring)
{
    QQuickItem *control = itemNamed(root, name);
    return control && QTest::qWaitFor([control] { return holdsFocus(control); }) && focusRingShown(control->window()) == ring;
}

QUrl writeQml(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

}  // namespace qv::test
