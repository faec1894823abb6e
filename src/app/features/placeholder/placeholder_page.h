#pragma once
// The one page that stands for a section whose screen is not in this version yet: the screen
// registry opens it for a row without a page of its own.

#include <QString>

#include "features/page/page_state.h"

namespace qv {

// "Non disponibile in questa versione" under a header titled `title`, with a back button.
PageOpen placeholderPage(const QString &title);

// The texts the placeholder shows.
QString placeholderMessage(const QString &title);

}  // namespace qv
