#pragma once
// The voice assistant's information page: how to link a device to the shop, and the button that
// opens the voice assistant's web app. It reads nothing and sends nothing.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "features/page/page_state.h"
#include "models/user_site.h"

namespace qv {

// Only the page's one action: the page has no data of its own.
class AlexaPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its factory")
public:
    using PageState::PageState;
    // Opens the web app's address of the settings outside the app; the outcome is not told.
    Q_INVOKABLE void openAlexa();
};

PageOpen alexaPage(state::Container &container, const UserSite &site);

}  // namespace qv
