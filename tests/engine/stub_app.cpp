// A stand-in for app.so: the entry points the engine expects plus a few broken ones. With
// QV_STUB_REPORT=1 it prints what it received, and which channels are served once the host
// has registered its plug-ins, and the renderer its window draws with.
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

#include <app_context.h>
#include <channels.h>
#include <plugin_channels.h>

#include "stub_app.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

StubRecord &record()
{
    static StubRecord r;
    return r;
}

QPointer<QQuickItem> page;

void report(const QString &line)
{
    std::printf("stub: %s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

STUB_EXPORT StubRecord *stub_record() { return &record(); }

STUB_EXPORT void *quorvel_app_main(qv::engine::AppContext *context)
{
    StubRecord &r = record();
    ++r.starts;
    r.channels = &context->channels();
    r.view = &context->view();
    r.arguments = context->arguments();
    r.assetsPath = context->assetsPath();
    context->view().setColor(QColor(0x17, 0x33, 0x7f));
    if (r.pageAtStop) {
        r.pageGone = -1;
        page = new QQuickItem(context->view().contentItem());
        QPointer<QQuickView> view(&context->view());
        QObject::connect(page, &QObject::destroyed, [view] { record().pageGone = view ? 1 : 0; });
    }
    if (qEnvironmentVariable("QV_STUB_REPORT") == QLatin1String("1")) {
        report(QStringLiteral("args=") + r.arguments.join(QLatin1Char('|')));
        report(QStringLiteral("assets=") + r.assetsPath);
        qv::engine::Channels *channels = &context->channels();
        QTimer::singleShot(0, &context->view(), [channels] {
            QStringList served;
            for (const QString &name : {QString(qv::engine::channel::connectivity), QString(qv::engine::channel::secureStorage),
                                        QString(qv::engine::channel::urlLauncher)})
                if (channels->serves(name))
                    served << name;
            report(QStringLiteral("serves=") + served.join(QLatin1Char(',')));
        });
        // The renderer the window draws with, once it has drawn.
        QQuickView *view = &context->view();
        QObject::connect(
            view, &QQuickWindow::frameSwapped, view,
            [view] {
                const auto api = view->rendererInterface()->graphicsApi();
                report(QStringLiteral("graphics=") + (api == QSGRendererInterface::Software ? QStringLiteral("software")
                                                      : api == QSGRendererInterface::OpenGL ? QStringLiteral("opengl")
                                                                                            : QString::number(int(api))));
            },
            Qt::SingleShotConnection);
    }
    return &r;
}

STUB_EXPORT void quorvel_app_stop(void *handle)
{
    if (handle == &record())
        ++record().stops;
    if (page) {
        page->setParentItem(nullptr);
        page->setParent(nullptr);
        page->deleteLater();
    }
}

STUB_EXPORT void *stub_null_main(qv::engine::AppContext *) { return nullptr; }

STUB_EXPORT void *stub_throwing_main(qv::engine::AppContext *) { throw std::runtime_error("avvio rotto"); }
