#include "app.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

#include <app_context.h>

#include "core/async.h"

namespace qv {

namespace {

struct App {
    engine::AppContext &context;
};

}  // namespace

void *startApp(engine::AppContext &context)
{
    auto *app = new App{context};
    QQuickView &view = context.view();
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/Quorvel/RootPage.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const auto &e : view.errors())
            diagnostic(e.toString());
        delete app;
        return nullptr;
    }
    return app;
}

void stopApp(void *handle)
{
    auto *app = static_cast<App *>(handle);
    if (!app)
        return;
    app->context.view().setSource({});
    delete app;
}

}  // namespace qv
