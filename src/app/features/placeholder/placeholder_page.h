#pragma once
// A page to push onto a navigation stack, and the one page that stands for a section whose
// screen is not in this version yet. Each section's own screen replaces it when it lands.

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace qv {

// A page and its initial properties, ready for StackView.push(page, properties).
struct PageOpen {
    QUrl page;
    QVariantMap properties;
    bool operator==(const PageOpen &) const = default;
};

// "Non disponibile in questa versione" under a header titled `title`, with a back button.
PageOpen placeholderPage(const QString &title);

// The texts the placeholder shows.
QString placeholderMessage(const QString &title);

}  // namespace qv
