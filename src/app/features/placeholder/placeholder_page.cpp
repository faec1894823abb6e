#include "placeholder_page.h"

#include "features/page/page_state.h"

namespace qv {

QString placeholderMessage(const QString &title)
{
    return QStringLiteral("La sezione \u201C%1\u201D non è disponibile in questa versione dell'app.").arg(title);
}

PageOpen placeholderPage(const QString &title)
{
    return {moduleFile("features/placeholder/PlaceholderPage.qml"),
            {{QStringLiteral("title"), title}, {QStringLiteral("message"), placeholderMessage(title)}}};
}

}  // namespace qv
